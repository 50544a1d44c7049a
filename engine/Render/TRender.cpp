#include "engine/Render/TRender.h"

namespace Varen {

TDEFINE_CLASS_FULL(TRender, TObject, TNULL, TNULL, &TClassNoOperation, &TClassNoOperation, 1, 0, 1);

TRender::TRender() {}

TRender::~TRender()
{
	m_oAdapterList.DeleteAll();
	m_iRefCount = -1;
}

} // namespace Varen
