#pragma once
#include <string_view>

// Whether a word-processing file's content is encrypted with a password: a Word 97–2003 document
// whose file header says so, an Office Open XML document inside its encrypted wrapper, or an
// OpenDocument file whose manifest lists encrypted parts. Such files cannot be read without the
// password, and nothing here asks for one.
bool isPasswordProtected(std::string_view bytes);
