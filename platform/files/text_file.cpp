// Reading the lines of an opened text file, and the error numbers with their reasons.
#include "platform/files/text_file.h"

#include <cerrno>

namespace {

// A file that opened and then fails to read: access and path errors no longer apply.
int ReadErrorNumber() {
    // EACCES survives as its own number; every other errno, 0 included, becomes diskReadError.
    return errno == EACCES ? accessDenied : diskReadError;
}

}  // namespace

int OpenErrorNumber(int error) {
    switch (error) {
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
            return pathNotFound;
        case EACCES:
        case EPERM:
            return accessDenied;
        default:
            return diskReadError;
    }
}

bool AtEndOfFile(TextFile& file, int& ioResult) {
    ioResult = 0;
    // At the byte limit ioResult stays 0, so callers see an ordinary end of file.
    if (file.bytesLeft <= 0) return true;
    // ReadErrorNumber reads errno, and a value left by an earlier call could pass for this read's
    // error.
    errno = 0;
    int c = std::getc(file.handle);
    if (c == EOF) {
        if (std::ferror(file.handle)) ioResult = ReadErrorNumber();
        return true;
    }
    // The byte was only peeked at: it goes back uncounted, and ReadTextLine charges it to
    // bytesLeft.
    std::ungetc(c, file.handle);
    return false;
}

int ReadTextLine(TextFile& file, char* line, int& ioResult) {
    int length = 0;
    errno = 0;
    while (file.bytesLeft > 0) {
        const int c = std::getc(file.handle);
        if (c == EOF) break;
        --file.bytesLeft;
        if (c == '\n') break;
        // Bytes past the 255th are read and counted but not stored, so the next call starts on a
        // new line and line[255] stays free for the NUL.
        if (length < textLineLength) line[length++] = static_cast<char>(c);
    }
    if (length > 0 && line[length - 1] == '\r') --length;
    line[length] = '\0';
    ioResult = std::ferror(file.handle) ? ReadErrorNumber() : 0;
    return length;
}

void CloseTextFile(TextFile& file) {
    if (file.handle != nullptr) std::fclose(file.handle);
    // With the handle cleared, a second call does not close the same stream twice.
    file.handle = nullptr;
}

const char* IoErrorReason(int ioResult) {
    switch (ioResult) {
        case fileNotFound:
            return "soubor neexistuje";
        case pathNotFound:
            return "cesta k souboru neexistuje";
        case accessDenied:
            return "pristup odepren";
        default:
            return "soubor nelze cist";
    }
}
