#include "WordBinaryReader.h"

#include "Cesu8.h"
#include "FormatError.h"
#include "PlainTextReader.h"
#include "WordBinaryText.h"
#include "core/ChildProcess.h"

RichText readWordBinary(const std::filesystem::path& file, std::string_view bytes) {
    const auto antiword = findProgram("antiword");
    if (!antiword) throw FormatError("antiword, which reads Word 97–2003 documents, isn’t installed");
    // UTF-8 output whatever the locale; width 0 puts each paragraph on one line. "--" keeps a file
    // name that starts with a dash from being taken as an option.
    const ChildOutput output =
        runChild({.program = *antiword, .arguments = {"-m", "UTF-8.txt", "-w", "0", "--", file.string()}});
    if (output.status == 0) return readPlainText(joinedSurrogatePairs(output.out));
    // antiword reads no text stream under a few hundred bytes: short documents are read from their
    // piece table by us.
    if (auto text = wordBinaryText(bytes)) return readPlainText(*text);
    // antiword's own complaint names the full path; ours names the file like every other message.
    throw FormatError("antiword can’t read it as a Word 97–2003 document");
}
