#pragma once
// A file system whose files accept and count writes and never give data back.

#include "engine/File/TFile.h"

namespace Varen {

class TNullFile : public TFile
{
public:
	explicit TNullFile(TFileSystem* a_pFileSystem) : TFile(a_pFileSystem), m_iBytesWritten(0) {}

	// Always -1.
	TINT Read(void* a_pDestination, TINT a_iSize) override;
	TINT Write(const void* a_pSource, TINT a_iSize) override;
	TINT Tell() override { return 0; }
	TINT GetSize() override { return 0; }
	TINT GetCChar() override;
	TINT GetWChar() override;
	TINT PutCChar(TCHAR a_cCharacter) override;
	TINT PutWChar(TWCHAR a_cCharacter) override;
	TINT VPrintf(const TCHAR* a_szFormat, va_list a_vargs) override;
	TINT VWPrintf(const TWCHAR* a_szFormat, va_list a_vargs) override;

	TINT GetBytesWritten() const { return m_iBytesWritten; }

protected:
	TBOOL SeekFrom(TINT a_iOffset, TINT a_iOrigin) override;

private:
	TINT32 m_iBytesWritten;
};

class TNullFileSystem : public TFileSystem
{
public:
	// Mounts itself with the file manager; the destructor unmounts it.
	explicit TNullFileSystem(const TCHAR* a_szName);
	~TNullFileSystem() override;

	// A new TNullFile whatever the name and mode.
	TFile* CreateFile(const TString8& a_rPath, TUINT16 a_uiMode) override;
	void DestroyFile(TFile* a_pFile) override;
	// The empty string.
	TString8 MakeInternalPath(const TString8& a_rName) override;
	virtual TBOOL MakeDirectory(const TString8& a_rPath);
};

} // namespace Varen
