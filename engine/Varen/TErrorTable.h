#pragma once
// Formatted error messages collected during the run, for debugging. It only grows: a message
// that does not fit (with its terminator) or comes after the last entry is dropped.

#include "engine/Varen/TSingleton.h"

namespace Varen {

class TErrorTable : public TSingleton<TErrorTable>
{
public:
	// Each message is formatted into this many characters first.
	static constexpr TINT FORMAT_BUFFER_SIZE = 1024;

	TErrorTable(TINT a_iBufferSize, TINT a_iMaxEntries);
	~TErrorTable();

	void AddError(const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
	// "invalid error id" for an index outside the table.
	const TCHAR* GetErrorString(TINT a_iIndex) const;
	TINT GetErrorCount() const { return m_iCount; }

private:
	TCHAR* m_pcBuffer;
	TINT m_iBufferSize;
	TINT* m_piOffsets;
	TINT m_iMaxEntries;
	TINT m_iBytesUsed;
	TINT m_iCount;
};

} // namespace Varen
