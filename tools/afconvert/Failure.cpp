#include "Failure.h"

extern "C" {
#include <libavutil/error.h>
}

std::string avText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
