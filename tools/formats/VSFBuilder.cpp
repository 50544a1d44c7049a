/*
 * Writes a tagged file into one growing byte vector, putting 0 in each size word and patching it
 * once the end is known. Open forms are kept on a stack of size word offsets, so they nest and
 * close innermost first, while at most one hunk can be open at a time. Finish closes what is still
 * open and then sets the root size.
 */
#include "tools/formats/VSFBuilder.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace VarenFormats {

VSFBuilder::VSFBuilder(const char* a_szRootType, Order a_eOrder)
	: m_eOrder(a_eOrder), m_uiOpenHunk(0), m_bHunkOpen(false)
{
	// The magic is characters, not a word: the same bytes in both orders.
	m_vecBytes = {'V', 'S', 'F', uint8_t(a_eOrder == Order::Big ? 'B' : 'L')};
	// The root's size word, at offset 4, stays at the bottom of the stack.
	m_vecOpenForms.push_back(m_vecBytes.size());
	PutWord(0);
	PutWord(Tag(a_szRootType));
}

uint32_t VSFBuilder::Tag(const char* a_szTag)
{
	return uint32_t(uint8_t(a_szTag[0])) | uint32_t(uint8_t(a_szTag[1])) << 8 |
	       uint32_t(uint8_t(a_szTag[2])) << 16 | uint32_t(uint8_t(a_szTag[3])) << 24;
}

void VSFBuilder::BeginForm(const char* a_szType)
{
	assert(!m_bHunkOpen);
	PutWord(Tag("FORM"));
	m_vecOpenForms.push_back(m_vecBytes.size());
	PutWord(0);
	PutWord(Tag(a_szType));
}

void VSFBuilder::EndForm()
{
	// The root may not be closed here; Finish sets its size by its own rule.
	assert(m_vecOpenForms.size() > 1 && !m_bHunkOpen);
	size_t uiSizeAt = m_vecOpenForms.back();
	m_vecOpenForms.pop_back();
	// The 4 leaves out the size word itself: a size word at 16 in a file now 40 bytes long gets
	// 20.
	PatchWord(uiSizeAt, uint32_t(m_vecBytes.size() - uiSizeAt - 4));
}

void VSFBuilder::Hunk(const char* a_szTag, const void* a_pData, size_t a_uiSize)
{
	BeginHunk(a_szTag);
	Append(a_pData, a_uiSize);
	EndHunk();
}

void VSFBuilder::BeginHunk(const char* a_szTag)
{
	assert(!m_bHunkOpen);
	PutWord(Tag(a_szTag));
	m_uiOpenHunk = m_vecBytes.size();
	PutWord(0);
	m_bHunkOpen = true;
}

void VSFBuilder::Append(const void* a_pData, size_t a_uiSize)
{
	assert(m_bHunkOpen);
	const uint8_t* pData = static_cast<const uint8_t*>(a_pData);
	m_vecBytes.insert(m_vecBytes.end(), pData, pData + a_uiSize);
}

void VSFBuilder::EndHunk()
{
	assert(m_bHunkOpen);
	// Patched before padding, so 5 data bytes are stored as size 5 although 8 are taken up.
	PatchWord(m_uiOpenHunk, uint32_t(m_vecBytes.size() - m_uiOpenHunk - 4));
	m_bHunkOpen = false;
	Pad();
}

std::vector<uint8_t> VSFBuilder::Finish()
{
	if (m_bHunkOpen)
		EndHunk();
	while (m_vecOpenForms.size() > 1)
		EndForm();
	PatchWord(m_vecOpenForms.front(), uint32_t(m_vecBytes.size() - 8));
	return m_vecBytes;
}

bool VSFBuilder::WriteFile(const std::string& a_strPath, const std::vector<uint8_t>& a_rBytes)
{
	FILE* pFile = fopen(a_strPath.c_str(), "wb");
	if (!pFile)
		return false;
	bool bOk = fwrite(a_rBytes.data(), 1, a_rBytes.size(), pFile) == a_rBytes.size();
	// Closing comes first so that the file is closed after a short write too; a failed flush shows
	// up here.
	return fclose(pFile) == 0 && bOk;
}

void VSFBuilder::PutWord(uint32_t a_uiValue)
{
	m_vecBytes.resize(m_vecBytes.size() + 4);
	PatchWord(m_vecBytes.size() - 4, a_uiValue);
}

void VSFBuilder::PatchWord(size_t a_uiOffset, uint32_t a_uiValue)
{
	for (int i = 0; i < 4; i++) {
		int iShift = m_eOrder == Order::Big ? 24 - 8 * i : 8 * i;
		m_vecBytes[a_uiOffset + i] = uint8_t(a_uiValue >> iShift);
	}
}

void VSFBuilder::Pad()
{
	while (m_vecBytes.size() % 4 != 0)
		m_vecBytes.push_back(0);
}

} // namespace VarenFormats
