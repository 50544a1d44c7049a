#pragma once
// Reads a tagged structured file hunk by hunk: a stack of open forms, typed reads, a
// recursive traversal with a callback per data hunk, and compressed blocks inside hunks.
//
// Sizes from the file are checked before use: a hunk must lie inside its form and the
// file, and reads report a file that ends early.

#include <cstring>
#include <type_traits>

#include "engine/File/TVSFFile.h"

namespace Varen {

class TString8;

class TVSFReader : public TVSFFile
{
public:
	// Called for each data hunk of a traversal, positioned at its data; false stops the
	// traversal. The hunk is skipped afterwards whatever the callback read of it.
	typedef TBOOL (*TraverseCallback)(TVSFReader* a_pReader, TUINT32 a_uiTag, void* a_pUserData);

	TVSFReader();
	~TVSFReader();

	TVSFReader(const TVSFReader&) = delete;
	TVSFReader& operator=(const TVSFReader&) = delete;

	static TINT Create(TVSFReader*& a_rpReader);

	// Takes the file (released by Close (true) or the destructor) and reads the root header;
	// afterwards the root is the open form and the position is 12.
	TINT Open(TFile* a_pFile);
	TINT OpenByName(const TCHAR* a_szName);
	void Close(TBOOL a_bRelease);

	// Opens the current hunk, a FORM whose type was just read, or the root, as a form.
	TINT PushForm();
	// Closes the innermost form and moves to its end.
	TINT PopForm();

	TINT ReadHunkHeader();
	TINT SkipHunk();
	TBOOL SkipRest();
	TINT ReadFORM(TUINT32& a_ruiFormType);
	// The current hunk's data and its padding; a_uiCapacity bytes fit in the destination.
	TINT ReadHunkData(void* a_pDestination, TUINT32 a_uiCapacity);
	// Bytes read.
	TINT ReadRaw(void* a_pDestination, TINT a_iCount);
	// Bytes skipped up to the next multiple of 4.
	TINT SkipPadding();
	// One "ZAPK" block at the position into the destination: 0, or a negative code of
	// TCompress (the position is kept on a header error).
	TINT ReadCompressed(void* a_pDestination, TUINT32 a_uiCapacity);

	TINT Tell();
	// Moves to an absolute position; returns the new count of bytes consumed of the hunk.
	TINT Seek(TINT a_iPosition);
	TBOOL GetPosition(TINT& a_riPosition);

	// Walks the current form: the root right after Open, or a FORM whose type was just read.
	TBOOL Traverse(TraverseCallback a_fnCallback, void* a_pUserData);
	// 11 unless right after Open; 0, or 10 when a callback stopped it, or the code of a
	// malformed hunk.
	TINT TraverseRoot(TraverseCallback a_fnCallback, void* a_pUserData);
	// Opens a file, checks its root form type (12 when it differs) and traverses it.
	static TINT TraverseFile(const TCHAR* a_szName, TUINT32 a_uiFormType, TraverseCallback a_fnCallback,
	                         void* a_pUserData);

	// Value reads: raw bytes in the host's order whatever the file's; missing bytes read as 0.
	TUINT8 ReadUInt8() { return ReadValue<TUINT8>(); }
	TINT8 ReadInt8() { return ReadValue<TINT8>(); }
	TCHAR ReadChar() { return ReadValue<TCHAR>(); }
	TUINT16 ReadUInt16() { return ReadValue<TUINT16>(); }
	TINT16 ReadInt16() { return ReadValue<TINT16>(); }
	TUINT32 ReadUInt32() { return ReadValue<TUINT32>(); }
	TINT32 ReadInt32() { return ReadValue<TINT32>(); }
	TFLOAT ReadFloat() { return ReadValue<TFLOAT>(); }

	// Into a caller's value of 1, 2, 4, 12 or 16 bytes (scalars and vector-sized records).
	template <class T>
	TINT Read(T& a_rValue)
	{
		static_assert(std::is_trivially_copyable_v<T>);
		static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 12 || sizeof(T) == 16);
		return ReadRaw(&a_rValue, TINT(sizeof(T)));
	}

	// A signed 16-bit length n, then n characters. Stores at most a_iCapacity of them and a
	// terminator (the buffer holds a_iCapacity + 1), skips the rest and returns the count
	// stored; an empty string gives 1, a negative length -1 and an empty string.
	TINT ReadString(TCHAR* a_pBuffer, TINT a_iCapacity);
	// The string holds exactly the characters read; returns their count, or -1 as above.
	TINT ReadString(TString8& a_rString);

	TUINT32 GetRootFormType() const { return m_uiRootFormType; }
	TUINT32 GetHunkTag() const { return m_oHunk.m_uiTag; }
	TUINT32 GetHunkSize() const { return m_oHunk.m_uiSize; }
	TINT GetReadPos() const { return m_iReadPos; }
	TINT GetDepth() const { return m_iDepth; }

private:
	struct FormEntry
	{
		// File offset of the form's type.
		TUINT32 m_uiPosition;
		TUINT32 m_uiSize;
	};

	struct HunkHeader
	{
		TUINT32 m_uiTag;
		TUINT32 m_uiSize;
	};

	template <class T>
	T ReadValue()
	{
		T value;
		memset(&value, 0, sizeof(value));
		ReadRaw(&value, TINT(sizeof(T)));
		return value;
	}

	TINT TraverseForm(TraverseCallback a_fnCallback, void* a_pUserData);
	TINT ReadLength(TINT& a_riLength);
	// End offset of the innermost open form, or of the file.
	TINT64 GetFormEnd() const;

	TINT32 m_iDepth;
	FormEntry m_aForms[MAX_DEPTH];
	HunkHeader m_oRoot;
	TUINT32 m_uiRootFormType;
	HunkHeader m_oHunk;
	TINT32 m_iReadPos;
	// Size of the file at Open.
	TINT32 m_iFileSize;
};

} // namespace Varen
