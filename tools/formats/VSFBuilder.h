#pragma once
// Builds tagged structured files in memory, for tests and sample data.
//
// Layout: "VSFL" (little-endian words) or "VSFB" (big-endian words), the root size
// (file length - 8), the root form type, then hunks. A hunk is a tag, a size (data bytes
// only) and the data, padded with zero bytes to the next file offset that is a multiple
// of 4. A "FORM" hunk's data is a form type followed by hunks; its size counts both.
// Tags are four characters; in a big-endian file a tag's word is stored reversed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class VSFBuilder
{
public:
	enum class Order
	{
		Little,
		Big,
	};

	VSFBuilder(const char* a_szRootType, Order a_eOrder = Order::Little);

	// The word of four characters, first character in the lowest byte.
	static uint32_t Tag(const char* a_szTag);

	void BeginForm(const char* a_szType);
	void EndForm();

	void Hunk(const char* a_szTag, const void* a_pData, size_t a_uiSize);
	void Hunk(const char* a_szTag, const std::vector<uint8_t>& a_rData) { Hunk(a_szTag, a_rData.data(), a_rData.size()); }

	// A hunk whose data is appended piece by piece.
	void BeginHunk(const char* a_szTag);
	void Append(const void* a_pData, size_t a_uiSize);
	void EndHunk();

	// Closes every open form and returns the file.
	std::vector<uint8_t> Finish();

	static bool WriteFile(const std::string& a_strPath, const std::vector<uint8_t>& a_rBytes);

private:
	void PutWord(uint32_t a_uiValue);
	void PatchWord(size_t a_uiOffset, uint32_t a_uiValue);
	void Pad();

	Order m_eOrder;
	std::vector<uint8_t> m_vecBytes;
	// Offsets of the size words of open forms, the root's first.
	std::vector<size_t> m_vecOpenForms;
	size_t m_uiOpenHunk;
	bool m_bHunkOpen;
};

} // namespace VarenFormats
