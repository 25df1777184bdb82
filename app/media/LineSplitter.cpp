#include "LineSplitter.h"

#include <cstring>

void LineSplitter::feed(const char* data, size_t size, const Line& line) {
    const char* end = data + size;
    while (data < end) {
        const char* feed = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
        if (!feed) {
            pending_.append(data, end);
            return;
        }
        std::string complete = std::move(pending_);
        pending_.clear();
        complete.append(data, feed);
        line(std::move(complete));
        data = feed + 1;
    }
}
