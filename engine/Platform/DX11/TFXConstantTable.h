#pragma once
// The constant table of one compiled effect program. This renderer draws nothing through
// effects: construction and every setter only report.

#include "engine/Core/TTypes.h"

namespace Varen {

class TMatrix44;
class TTexture;
class TVector4;

class TFXConstantTable
{
public:
	// Effect records hold their tables in 4-byte fields: the table lies below 4 GiB whatever
	// route the C run time's blocks take.
	static TFXConstantTable* Create(void* a_pProgram);
	static void Destroy(TFXConstantTable* a_pTable);

	explicit TFXConstantTable(void* a_pProgram);

	TFXConstantTable(const TFXConstantTable&) = delete;
	TFXConstantTable& operator=(const TFXConstantTable&) = delete;

	void SetVector(TUINT32 a_uiConstant, const TVector4& a_rvValue);
	void SetMatrix(TUINT32 a_uiConstant, const TMatrix44& a_rMatrix);
	void SetTexture(TUINT32 a_uiConstant, TTexture* a_pTexture);

	void* GetProgram() const { return m_pProgram; }

private:
	void* m_pProgram;
};

} // namespace Varen
