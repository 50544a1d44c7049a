// libFuzzer target: a credits container from arbitrary bytes through the credits menu's checks
// against a string table of the sample's size. What it accepts is walked as the roll walks it:
// every block's title and every line id, each within the string table.

#include <cstddef>
#include <cstdint>

#include "engine/File/TVRB.h"
#include "game/XUI/FrontEnd/APlomCreditsMenu.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

namespace {

// The sample locale's string count.
constexpr TINT FUZZ_CREDITS_STRINGS = 2048;

void WalkFuzzCredits(const APlomCreditsMenu::CreditsBlocks& a_rBlocks)
{
	VarenFuzz::Touch(&a_rBlocks, sizeof(a_rBlocks));
	for (TINT i = 0; i < a_rBlocks.m_iNumBlocks; i++) {
		const APlomCreditsMenu::CreditsBlock* pBlock = a_rBlocks.m_pBlocks.Get()[i].Get();
		VarenFuzz::Touch(pBlock, sizeof(*pBlock));
		if (pBlock->m_uiTitle >= TUINT32(FUZZ_CREDITS_STRINGS)) __builtin_trap();
		for (TINT j = 0; j < pBlock->m_iNumLines; j++)
			if (pBlock->m_pLines.Get()[j] >= TUINT32(FUZZ_CREDITS_STRINGS)) __builtin_trap();
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	Varen::TVRB oVRB;
	if (!VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) return 0;
	if (const APlomCreditsMenu::CreditsBlocks* pBlocks = APlomCreditsMenu::ReadBlocks(oVRB, FUZZ_CREDITS_STRINGS))
		WalkFuzzCredits(*pBlocks);
	oVRB.Close();
	return 0;
}
