#include "WordBinaryReader.h"

#include "ChildProcess.h"
#include "FormatError.h"
#include "PlainTextReader.h"

RichText readWordBinary(const std::filesystem::path& file) {
    const auto antiword = findProgram("antiword");
    if (!antiword) throw FormatError("antiword, which reads Word 97–2003 documents, isn’t installed");
    // UTF-8 output whatever the locale; width 0 puts each paragraph on one line. "--" keeps a file
    // name that starts with a dash from being taken as an option.
    const ChildOutput output = runChild(*antiword, {"-m", "UTF-8.txt", "-w", "0", "--", file.string()});
    // antiword's own complaint names the full path; ours names the file like every other message.
    if (output.status != 0) throw FormatError("antiword can’t read it as a Word 97–2003 document");
    return readPlainText(output.out);
}
