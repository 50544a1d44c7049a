#include "engine/Varen/TObject.h"

namespace Varen {

// Constant data, so that records of other files can link below it whatever the order of
// static initialisation.
constinit TClass TObject::ms_oClass("TObject", TNULL, &TCreateObject<TObject>,
                                    &TCreateObjectInPlace<TObject>, &TClassNoOperation,
                                    &TClassNoOperation, (TUINT32(2) << 16) | 0,
                                    TUINT32(sizeof(TObject)), TUINT32(alignof(TObject)));

} // namespace Varen
