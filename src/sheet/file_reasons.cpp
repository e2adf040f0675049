/*
 * Maps each FileError to a short Czech phrase written without diacritics, with one switch for
 * failed saves and one for failed reads. The views returned point at string literals, so a caller
 * may keep them without owning anything. An empty view means there are no words, and write_reason
 * then prints the system's error number instead.
 */
#include "sheet/file_reasons.h"

namespace tarbik {

// Some codes need other words than in read_reason: NotFound speaks of the directory here and of
// the file there.
std::string_view save_reason(FileError error) {
    switch (error) {
        case FileError::None: return {};
        case FileError::NotFound: return "adresar neexistuje";
        case FileError::NotADirectory: return "cast cesty neni adresar";
        case FileError::AccessDenied: return "pristup odepren";
        case FileError::ReadOnly: return "disk je jen pro cteni";
        case FileError::NoSpace: return "disk je plny";
        case FileError::TooLarge: return "soubor by byl prilis velky";
        case FileError::IsADirectory: return "pod timto nazvem je adresar";
        case FileError::NotAFile: return "pod timto nazvem neni obycejny soubor";
        case FileError::BadName: return "system souboru takovy nazev neprijme";
        case FileError::DeviceName: return "takovy nazev patri zarizeni";
        case FileError::NoSuchDrive: return "jednotka neexistuje";
        case FileError::LinkLoop: return "symbolicke odkazy v ceste tvori smycku";
        case FileError::IoError: return "chyba zapisu na disk";
        // With no words, write_reason given system code 5 prints "chyba cislo 5".
        case FileError::Other: return {};
    }
    return {};
}

std::string_view read_reason(FileError error) {
    switch (error) {
        // Empty just as for Other, so an empty reason does not tell success from failure.
        case FileError::None: return {};
        case FileError::NotFound: return "soubor neexistuje";
        case FileError::NotADirectory: return "cast cesty neni adresar";
        case FileError::AccessDenied: return "pristup odepren";
        case FileError::ReadOnly: return "disk je jen pro cteni";
        case FileError::NoSpace: return "disk je plny";
        case FileError::TooLarge: return "soubor je prilis velky";
        case FileError::IsADirectory: return "je to adresar";
        case FileError::NotAFile: return "neni to obycejny soubor";
        case FileError::BadName: return "system souboru takovy nazev neprijme";
        case FileError::DeviceName: return "takovy nazev patri zarizeni";
        case FileError::NoSuchDrive: return "jednotka neexistuje";
        case FileError::LinkLoop: return "symbolicke odkazy v ceste tvori smycku";
        case FileError::IoError: return "chyba cteni z disku";
        case FileError::Other: return {};
    }
    // A value without a case above ends here and also counts as having no words.
    return {};
}

}  // namespace tarbik
