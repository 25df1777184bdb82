#pragma once

// Call before the application object is made: window contents then reach the X server inside the
// drawing requests instead of through shared memory. With shared memory Qt waits for the server
// (a round trip) before every paint that touches what the previous one sent, which is every animation
// frame of the level bars; their few hundred pixels cost less to send than that wait. A choice already
// made in the environment (QT_XCB_NO_MITSHM) is kept.
void preferUploadedWindowContents();
