#pragma once
// The one cursor over the big-endian bytes of a scene file. Every read is checked against the
// end of the bytes it was given: a read past it fails, reports one Error line, and leaves the
// cursor failed, so every later read fails too and yields 0. A failed cursor stays where it
// was when it failed.
//
// The cursor also counts how deep the object blocks it reads are nested, so that a crafted
// file cannot recurse the loaders without bound.

#include "engine/Core/TTypes.h"

namespace Varen {

class TXUIReader
{
public:
	// Object blocks nest at most this deep, the root included: below the root canvas, which
	// takes no id, each element takes one entry of the resource's 32-entry id stack, whose
	// base entry is taken already.
	static constexpr TINT MAX_BLOCK_DEPTH = 32;

	TXUIReader(const void* a_pData, TUINT32 a_uiSize);

	TBOOL ReadUInt8(TUINT8& a_ruiValue);
	TBOOL ReadUInt16(TUINT16& a_ruiValue);
	TBOOL ReadUInt32(TUINT32& a_ruiValue);
	// The IEEE-754 single whose big-endian bit pattern is next.
	TBOOL ReadFloat(TFLOAT& a_rfValue);
	TBOOL Skip(TUINT32 a_uiBytes);
	// a_uiCount big-endian 16-bit units into a_pDest.
	TBOOL ReadUInt16Array(TUINT16* a_pDest, TUINT32 a_uiCount);

	// Marks the bytes malformed: one Error line naming the reason and the offset (only for the
	// first failure), then every read fails. Always returns false, for `return Fail(...)`.
	TBOOL Fail(const TCHAR* a_szReason);
	TBOOL HasFailed() const { return m_bFailed; }

	// Enter before reading an object block's children and leave after: false (failed) when
	// the children would nest deeper than MAX_BLOCK_DEPTH blocks.
	TBOOL EnterBlock();
	void LeaveBlock() { --m_iDepth; }
	TINT GetDepth() const { return m_iDepth; }

	TUINT32 GetOffset() const { return m_uiOffset; }
	TUINT32 GetSize() const { return m_uiSize; }
	TUINT32 GetRemaining() const { return m_uiSize - m_uiOffset; }
	TBOOL IsAtEnd() const { return m_uiOffset == m_uiSize; }
	// The byte at the cursor (the end when at the end).
	const TUINT8* GetPosition() const { return m_pData + m_uiOffset; }

private:
	// The next a_uiBytes bytes, or null (failed) when fewer remain.
	const TUINT8* Take(TUINT32 a_uiBytes);

	const TUINT8* m_pData;
	TUINT32 m_uiSize;
	TUINT32 m_uiOffset;
	TINT m_iDepth;
	TBOOL m_bFailed;
};

} // namespace Varen
