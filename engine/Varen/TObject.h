#pragma once
// Root of every class with a run-time class record.

#include "engine/Core/TDebug.h"
#include "engine/Varen/TClass.h"

namespace Varen {

class TObject
{
public:
	static TClass ms_oClass;

	TObject() = default;
	virtual ~TObject() = default;

	// The record of the object's most derived registered class.
	virtual TClass* GetClass() const { return &ms_oClass; }
	// Destroys and frees the object through its virtual destructor.
	virtual void Delete() { delete this; }

	TBOOL IsA(const TClass* a_pClass) const { return GetClass()->IsA(a_pClass); }
	TBOOL IsExactly(const TClass* a_pClass) const { return GetClass() == a_pClass; }

	// Checked cast: a wrong class is reported and the object is still returned as C, which
	// the sanitizer's own type check is told to leave to the report. Taken as an argument
	// rather than as this, so that a null object is well defined.
	template <class C>
	__attribute__((no_sanitize("vptr"))) static C* DownCast(TObject* a_pObject)
	{
		TASSERT_SITE((a_pObject == TNULL) || a_pObject->IsA(&TGetClass(C)),
		             "( this == TNULL ) || IsA( &TGetClass( C ) )", "TASSERT");
		return static_cast<C*>(a_pObject);
	}

	template <class C>
	static const C* DownCast(const TObject* a_pObject)
	{
		return DownCast<C>(const_cast<TObject*>(a_pObject));
	}

	// Unchecked form: null unless the object is a C.
	template <class C>
	static C* DynamicCast(TObject* a_pObject)
	{
		if (a_pObject != TNULL && a_pObject->IsA(&TGetClass(C)))
			return static_cast<C*>(a_pObject);
		return TNULL;
	}

	template <class C>
	static const C* DynamicCast(const TObject* a_pObject)
	{
		return DynamicCast<C>(const_cast<TObject*>(a_pObject));
	}
};

} // namespace Varen
