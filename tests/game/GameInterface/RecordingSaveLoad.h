#pragma once
// A save/load object for the game-state tests: the start-up load request goes into the fake
// services' trace as "saveload", and the result is what the test sets.

#include "game/MemoryCard/SaveLoad.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"

namespace VarenTest {

class RecordingSaveLoad : public SaveLoad
{
public:
	explicit RecordingSaveLoad(FakeServices& a_rServices) : m_rServices(a_rServices) {}

	void Load(TINT) override { m_rServices.Note("load"); }
	void Save(TINT) override { m_rServices.Note("save"); }
	void SaveOp5(TINT) override {}
	void SaveOp6(TINT) override {}
	void SaveOp7(TINT) override {}
	void Op8(TINT) override {}
	void LoadAtStart() override { m_rServices.Note("saveload"); }
	void NewGameLoad() override {}
	void SaveOp3(TINT) override {}
	void Op9(TINT) override {}
	TINT GetResult() override { return m_iResult; }

	TINT m_iResult = RESULT_NONE;

private:
	FakeServices& m_rServices;
};

} // namespace VarenTest
