#pragma once
// The one object through which the game loads and saves "SaveData.dat". A request only records
// an operation code; the next Update carries it out at once, on the whole save image, and
// GetResult then tells how it went (0 before any operation has completed).

#include "engine/Core/TTypes.h"
#include "engine/Varen/TObject.h"

class SaveLoad : public Varen::TObject
{
	TDECLARE_CLASS(SaveLoad, Varen::TObject)

public:
	enum OPERATION : TINT
	{
		OPERATION_NONE = -1,
		OPERATION_LOAD = 0,
		OPERATION_NEWGAMELOAD = 1,
		OPERATION_LOADATSTART = 2,
		OPERATION_SAVEOP3 = 3,
		OPERATION_SAVE = 4,
		OPERATION_SAVEOP5 = 5,
		OPERATION_SAVEOP6 = 6,
		OPERATION_SAVEOP7 = 7,
		OPERATION_OP8 = 8,
		OPERATION_OP9 = 9,
		// Pending after construction; Update leaves it alone.
		OPERATION_INITIAL = 10,
	};

	// Results.
	enum : TINT
	{
		RESULT_NONE = 0,
		RESULT_OK = 1,
		RESULT_FAILED = -6,
	};

	// Null until the first game state creates the save/load object.
	static SaveLoad* GetInstance() { return s_instance; }

	SaveLoad();
	~SaveLoad() override;

	// Kept for the caller's own use; loading and saving never read it.
	void SetRequester(Varen::TObject* a_pRequester) { m_pRequester = a_pRequester; }
	TBOOL IsSavingEnabled() const { return m_bSavingEnabled; }

	// The requests: each replaces a request that has not run yet. Arguments are ignored.
	virtual void Load(TINT a_iSlot) = 0;
	virtual void Save(TINT a_iSlot) = 0;
	virtual void SaveOp5(TINT a_iSlot) = 0;
	virtual void SaveOp6(TINT a_iSlot) = 0;
	virtual void SaveOp7(TINT a_iSlot) = 0;
	virtual void Op8(TINT a_iSlot) = 0;
	virtual void LoadAtStart() = 0;
	virtual void NewGameLoad() = 0;
	virtual void SaveOp3(TINT a_iSlot) = 0;
	virtual void Op9(TINT a_iSlot) = 0;
	virtual TINT GetResult() = 0;
	// a_fDeltaTime is not used.
	virtual void Update(TFLOAT a_fDeltaTime);

private:
	TBOOL m_bSavingEnabled;
	Varen::TObject* m_pRequester;

	static SaveLoad* s_instance;
};
