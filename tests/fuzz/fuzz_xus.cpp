// libFuzzer target: XUI string tables. Each input is read as a table from memory, as a plain
// ".xus" file (which must give the same table) and as the symbol of a container, and every key
// a loaded table holds must find a text. A refused table holds no entries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/XUI/TXUIStringTable.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tools/formats/VRBBuilder.h"

using namespace Varen;

namespace {

uint16_t FuzzXUSBigEndian16(const uint8_t* a_pData)
{
	return uint16_t((a_pData[0] << 8) | a_pData[1]);
}

// Walks the entries of a table the reader took and looks each key up, cut at its first zero
// unit as the table stores it.
void FuzzXUSLookUpKeys(const TXUIStringTable& a_rTable, const uint8_t* a_pData, size_t a_uiSize)
{
	size_t uiOffset = TXUIStringTable::HEADER_SIZE;
	std::u16string strKey;
	for (TUINT16 i = 0; i < a_rTable.GetNumEntries(); ++i) {
		for (int iString = 0; iString < 2; ++iString) {
			if (uiOffset + 2 > a_uiSize) abort();
			const size_t uiUnits = FuzzXUSBigEndian16(a_pData + uiOffset);
			uiOffset += 2;
			if (uiOffset + 2 * uiUnits > a_uiSize) abort();
			if (iString == 1) {
				strKey.clear();
				for (size_t u = 0; u < uiUnits; ++u) {
					const char16_t cUnit = char16_t(FuzzXUSBigEndian16(a_pData + uiOffset + 2 * u));
					if (cUnit == 0) break;
					strKey.push_back(cUnit);
				}
				if (a_rTable.Lookup(strKey.c_str()) == TNULL) abort();
			}
			uiOffset += 2 * uiUnits;
		}
	}
}

// The table from the input, checked as above; the count it loaded.
TUINT16 FuzzXUSCheck(TXUIStringTable& a_rTable, TBOOL a_bLoaded, const uint8_t* a_pData, size_t a_uiSize)
{
	if (!a_bLoaded) {
		if (a_rTable.GetNumEntries() != 0) abort();
		return 0;
	}
	FuzzXUSLookUpKeys(a_rTable, a_pData, a_uiSize);
	return a_rTable.GetNumEntries();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	if (a_uiSize > 0xFFFF) return 0;
	TXUIStringTable oTable;
	const TUINT16 uiInMemory =
	    FuzzXUSCheck(oTable, oTable.LoadFromMemory(a_pData, TUINT32(a_uiSize)), a_pData, a_uiSize);
	oTable.Lookup(u"");

	// The same bytes through the file manager give the same table.
	VarenFuzz::Files().Bytes("fuzz.xus").assign(a_pData, a_pData + a_uiSize);
	if (FuzzXUSCheck(oTable, oTable.Load("mem:fuzz.xus", TFALSE, TNULL), a_pData, a_uiSize) != uiInMemory) abort();

	// As the symbol of a container, read up to the end of its section.
	VarenFormats::VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	oBuilder.Symbol("fuzz", iSection, oBuilder.Append(iSection, a_pData, a_uiSize));
	VarenFuzz::Files().Bytes("fuzz.vrb") = oBuilder.Finish();
	FuzzXUSCheck(oTable, oTable.Load("mem:fuzz.vrb", TTRUE, TNULL), a_pData, a_uiSize);
	return 0;
}
