#include "TodoDemo.h"

std::vector<Todo> demonstrationTodos() {
    return {
        Todo{.text = "Send the invoice to Harbour & Co"},
        Todo{.text = "Book flights for the March trip"},
        Todo{.text = "Renew passport", .done = true},
    };
}
