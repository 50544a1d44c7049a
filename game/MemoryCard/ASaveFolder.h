#pragma once
// Save files kept as plain files of a folder: the "-devsavedir" folder, or the user's data
// folder where the store keeps no files. A write replaces the file whole: the bytes go to a
// temporary file beside it, which is synced and renamed over the old one, so a failed write
// keeps the old file. A folder that does not exist yet is made, with its parents, at a write.
//
// The result codes are SteamManager's storage codes: 0 done, -4 no such file, -2 any other
// failure. A failure other than a missing file is logged as an error with the file's path and
// the system's reason.

#include "engine/Core/TTypes.h"

class ASaveFolder
{
public:
	// The game's folder in the user's data folder.
	static constexpr const TCHAR* USER_FOLDER_NAME = "gobbix";
	// Folders made for saves are the user's alone.
	static constexpr TUINT32 FOLDER_MODE = 0700;
	// Log lines show at most this much of a path: a line has room for less than the longest.
	static constexpr TINT LOGGED_PATH_LENGTH = 1024;

	// "$XDG_DATA_HOME/gobbix", else "$HOME/.local/share/gobbix". False when neither variable
	// names a folder (XDG_DATA_HOME counts only when it is an absolute path) or the path does
	// not fit a_iCapacity characters with its terminator.
	static TBOOL FindUserFolder(TCHAR* a_szFolder, TINT a_iCapacity);

	// Makes a_szFolder and every missing parent with FOLDER_MODE. True when it is a folder
	// afterwards; otherwise errno says why not.
	static TBOOL MakeFolder(const TCHAR* a_szFolder);

	// Writes a_iSize bytes as file a_szName of a_szFolder, making the folder first.
	// a_piBytes, when given, receives the bytes written.
	static TINT Write(const TCHAR* a_szFolder, const TCHAR* a_szName, const void* a_pBuffer, TINT a_iSize,
	                  TINT* a_piBytes = TNULL);
	// Reads at most a_iSize bytes of file a_szName of a_szFolder; an empty file is a failure.
	// a_piBytes, when given, receives the bytes read.
	static TINT Read(const TCHAR* a_szFolder, const TCHAR* a_szName, void* a_pBuffer, TINT a_iSize,
	                 TINT* a_piBytes = TNULL);
};
