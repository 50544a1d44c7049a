#pragma once
// The run's text log. It is written through the file layer without a write buffer: two
// header lines, then one numbered entry per line with a level name, optional time, source
// and category fields and an indentation of tabs; the entries of levels 0 to 2 are counted
// and the counts written at close. Nothing locks a log file: its callers serialise.

#include "engine/Core/TTypes.h"

namespace Varen {

class TFile;

class TLogFile
{
public:
	// Results of Open.
	enum : TINT
	{
		OPEN_OK = 0,
		OPEN_FAILED = 1,
		OPEN_ALREADYOPEN = 2,
	};

	// File modes: write, unbuffered, and either create (replacing a file) or append.
	static constexpr TUINT16 FILEMODE_CREATE = 0x1A;
	static constexpr TUINT16 FILEMODE_APPEND = 0x12;

	static constexpr TINT MAX_INDENTATION = 30;
	// Messages of the sourced Log are formatted into this many characters (terminator
	// included), those of the other Log and of WriteText into TEXT_BUFFER_SIZE.
	static constexpr TINT MESSAGE_BUFFER_SIZE = 2048;
	static constexpr TINT TEXT_BUFFER_SIZE = 1024;
	// Levels 0 to 2 are counted; level 3 is not.
	static constexpr TINT NUM_COUNTED_LEVELS = 3;

	static constexpr const TCHAR* DEFAULT_SOURCE = "DefUser";
	static constexpr const TCHAR* DEFAULT_CATEGORY = "DefSys";

	TLogFile();
	// The owner closes the log first.
	~TLogFile();

	TLogFile(const TLogFile&) = delete;
	TLogFile& operator=(const TLogFile&) = delete;

	// Creates the file's folder when missing, opens the file and writes the header.
	TINT Open(const TCHAR* a_szFileName, const TCHAR* a_szTitle, TBOOL a_bAppend);
	// Writes the counts of levels 0 to 2 and closes the file. The counts themselves run on.
	void Close();
	TBOOL IsOpen() const { return m_pFile != TNULL; }

	// One entry. A null category writes an empty one. Note that a call with a level and
	// four texts picks this form over the one below.
	void Log(TINT a_iLevel, const TCHAR* a_szSource, const TCHAR* a_szCategory, const TCHAR* a_szFormat, ...)
		TFORMAT(5, 6);
	// One entry with the default source and category.
	void Log(TINT a_iLevel, const TCHAR* a_szFormat, ...) TFORMAT(3, 4);
	// The indentation (when enabled) and the text, with no entry number and no line end.
	void WriteText(const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
	void Flush();

	// The level is clamped to 0..MAX_INDENTATION and stored clamped.
	void Indent();
	void Unindent();
	// Both return the previous value.
	TBOOL SetIndentationEnabled(TBOOL a_bEnabled);
	TBOOL SetShortFormat(TBOOL a_bShort);

	// "Info", "Warning", "Error", "Critical"; "UNKNOWN" for any other level.
	static const TCHAR* GetLevelName(TINT a_iLevel);

private:
	void SetIndentation(TINT a_iLevel);
	// The message is written as it is, never read as a format.
	void WriteEntry(TINT a_iLevel, const TCHAR* a_szSource, const TCHAR* a_szCategory, const TCHAR* a_szMessage);
	void WriteRaw(const TCHAR* a_szText);

	TFile* m_pFile;
	TINT32 m_iEntryNumber;
	TBOOL m_bShortFormat;
	TBOOL m_bIndentation;
	TCHAR m_szIndentation[MAX_INDENTATION + 1];
	TINT32 m_iIndentLevel;
	TINT32 m_aiLevelCounts[NUM_COUNTED_LEVELS];
};

// Deletes all but the a_iKeep newest regular files of the current folder whose names match
// a_szPattern (wildcards * and ?, case ignored), by creation time where the file system keeps
// one, else by modification time; equal times are ordered by name.
void TLog_DeleteOldFiles(const TCHAR* a_szPattern, TINT a_iKeep);
// The current local date and time in ctime form, without its line end; a static buffer.
const TCHAR* TLog_GetTimeString();

} // namespace Varen
