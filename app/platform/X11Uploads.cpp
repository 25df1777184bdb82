#include "X11Uploads.h"

#include <cstdlib>

void preferUploadedWindowContents() {
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);
}
