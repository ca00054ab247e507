#pragma once
// The program folder and the folders below it. The program folder is the
// folder named by the environment variable VANDREL_HOME when it is set,
// otherwise the executable's folder. Every folder name ends with "/".
//
// Names keep the spelling the program has always used ("Data/", "TEMP/");
// an existing folder or file spelled in another letter case is found and
// used as it is.
#include <QString>

namespace sys {

class ProgramFolders {
public:
    static QString programDir();
    // Created when missing.
    static QString dataDir();       // "Data/"
    static QString iniDir();        // "Data/Ini/"
    static QString tempDir();       // "TEMP/"
    static QString timelogDir();    // "timelog/"
    static QString smsDir();        // "SMS/"
    static QString defDizaynDir();  // "DefDizayn/"

    // A folder below the program folder ("Data/Notlar"), each part found
    // whatever its case; missing parts are created with the given spelling.
    static QString subDir(const QString& relative);

    // The path of `name` (which may hold "/" separated parts) below `dir`,
    // each part matched without regard to letter case; an exact match wins.
    // Empty when there is no such file or folder.
    static QString findFileCaseInsensitive(const QString& dir, const QString& name);

    // The path where `name` lives below `dir`: the existing entry found
    // whatever its case, or dir + name as written when there is none.
    static QString resolve(const QString& dir, const QString& name);
};

} // namespace sys
