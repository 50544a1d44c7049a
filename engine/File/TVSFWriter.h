#pragma once
// Writes a tagged structured file: forms and hunks are opened and closed in nested order,
// and their sizes are patched in when they close.

#include "engine/File/TVSFFile.h"

namespace Varen {

// A hunk being written: its tag and the file offset of its header.
struct TVSFHunkMark
{
	TUINT32 m_uiTag;
	TUINT32 m_uiPosition;
};

class TVSFWriter : public TVSFFile
{
public:
	TVSFWriter();
	~TVSFWriter();

	TVSFWriter(const TVSFWriter&) = delete;
	TVSFWriter& operator=(const TVSFWriter&) = delete;

	static TINT Create(TVSFWriter*& a_rpWriter);

	// Creates the file and writes the root header; the root is the open form.
	TINT Open(const TCHAR* a_szName, TUINT32 a_uiFormType, TINT a_iEndian);
	// Closes every open form, the root last, and releases the file.
	void Close();

	// Bytes written (12), or 0 when the forms are nested as deep as the stack holds.
	TINT PushForm(TUINT32 a_uiFormType);
	// The size written into the form's header, or 0 when no form is open.
	TINT PopForm();

	// Header, data and padding; returns the bytes written.
	TINT WriteHunk(TUINT32 a_uiTag, const void* a_pData, TUINT32 a_uiSize);
	// A hunk whose data the caller writes to the file before EndHunk patches its size.
	TBOOL BeginHunk(TVSFHunkMark& a_rMark, TUINT32 a_uiTag);
	TBOOL EndHunk(const TVSFHunkMark& a_rMark);
	TINT WritePadding();

	TINT GetDepth() const { return m_iDepth; }

private:
	TINT WriteWord(TUINT32 a_uiValue);

	TINT32 m_iDepth;
	// File offsets of the open forms' headers, the root's 0.
	TUINT32 m_auiFormStart[MAX_DEPTH];
};

} // namespace Varen
