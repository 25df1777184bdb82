#pragma once
#include <string>

// A byte count for people, in decimal units as file sizes are shown: "Zero KB", "1 byte",
// "999 bytes", "12 KB", "123.5 MB", "131 GB", "1.23 TB". Whole bytes and kilobytes, one decimal
// for megabytes, two from gigabytes on; trailing zeros are dropped. Negative or non-finite counts
// read as zero.
std::string formatByteCount(double bytes);
