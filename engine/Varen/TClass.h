#pragma once
// Run-time class records. Every class derived from TObject owns one static record, linked
// during static initialisation into a tree under the record of TObject.

#include <new>
#include <type_traits>

#include "engine/Core/TTypes.h"

namespace Varen {

class TObject;

class TClass
{
public:
	typedef TObject* (*t_CreateTObject)();
	typedef TObject* (*t_CreateTObjectInPlace)(void* a_pMemory);
	typedef void (*t_InitFunction)();
	typedef void (*t_DeinitFunction)();
	typedef void (*t_RecurseTreeBaseBeginCb)(TClass* a_pClass, void* a_pUserData);
	typedef void (*t_RecurseTreeBaseEndCb)(TClass* a_pClass, void* a_pUserData);
	typedef TBOOL (*t_RecurseTreeCheck)(TClass* a_pClass, void* a_pUserData);

	// Links the record below its parent. Constant-evaluated (a static record defined by
	// TDEFINE_CLASS) it links nothing: every static record then exists before any code runs,
	// and the macro links it during dynamic initialisation, whatever the order of files.
	constexpr TClass(const TCHAR* a_szName, TClass* a_pParent, t_CreateTObject a_fnCreate,
	                 t_CreateTObjectInPlace a_fnCreateInPlace, t_InitFunction a_fnInitialise,
	                 t_DeinitFunction a_fnDeinitialise, TUINT16 a_uiVersionFirst,
	                 TUINT16 a_uiVersionSecond, TUINT32 a_uiSize, TUINT32 a_uiAlignment)
	    : TClass(a_szName, a_pParent, a_fnCreate, a_fnCreateInPlace, a_fnInitialise, a_fnDeinitialise,
	             (TUINT32(a_uiVersionSecond) << 16) | a_uiVersionFirst, a_uiSize, a_uiAlignment)
	{
	}

	constexpr TClass(const TCHAR* a_szName, TClass* a_pParent, t_CreateTObject a_fnCreate,
	                 t_CreateTObjectInPlace a_fnCreateInPlace, t_InitFunction a_fnInitialise,
	                 t_DeinitFunction a_fnDeinitialise, TUINT32 a_uiVersion, TUINT32 a_uiSize,
	                 TUINT32 a_uiAlignment)
	    : m_szName(a_szName), m_fnCreate(a_fnCreate), m_fnCreateInPlace(a_fnCreateInPlace),
	      m_fnInitialise(a_fnInitialise), m_fnDeinitialise(a_fnDeinitialise), m_pParent(a_pParent),
	      m_pNextSibling(TNULL), m_pFirstChild(TNULL), m_uiVersion(a_uiVersion), m_uiSize(a_uiSize),
	      m_uiAlignment(a_uiAlignment), m_bInitialised(TFALSE)
	{
		if (!std::is_constant_evaluated() && a_pParent != TNULL)
			AttachToParent();
	}

	~TClass();

	TClass(const TClass&) = delete;
	TClass& operator=(const TClass&) = delete;

	// Null for an abstract class.
	TObject* CreateObject() const;
	TObject* CreateObjectInPlace(void* a_pMemory) const;

	void Initialise();
	void Deinitialise();

	TBOOL IsA(const TClass* a_pClass) const;

	// Only the first check can prune the walk; below the top level begin and end receive the
	// record whose child is being descended into.
	void RecurseTree(t_RecurseTreeBaseBeginCb a_fnBegin, t_RecurseTreeBaseEndCb a_fnEnd,
	                 t_RecurseTreeCheck a_fnCheck, void* a_pUserData);

	// Largest size and alignment over this record and every record below it.
	TUINT32 GetMaxSize() const;
	TUINT32 GetMaxAlignment() const;

	TBOOL IsAttached() const;
	// Links the record at the head of its parent's children; false without a parent or when
	// it is linked already.
	TBOOL AttachToParent();

	// Case-insensitive pre-order search from a_pStart (the TObject record when null) and
	// below it; a_pStart's own siblings are not searched.
	static TClass* Find(const TCHAR* a_pcClassName, TClass* a_pStart = TNULL);
	// The deepest record both descend from, null when their roots differ.
	static TClass* FindCommonBaseClass(TClass* a_pClassA, TClass* a_pClassB);
	static void DumpObjectClassTree();

	const TCHAR* GetName() const { return m_szName; }
	TClass* GetParent() const { return m_pParent; }
	TClass* GetFirstChild() const { return m_pFirstChild; }
	TClass* GetNextSibling() const { return m_pNextSibling; }
	TUINT32 GetVersion() const { return m_uiVersion; }
	TUINT16 GetVersionFirst() const { return TUINT16(m_uiVersion & 0xFFFF); }
	TUINT16 GetVersionSecond() const { return TUINT16(m_uiVersion >> 16); }
	TUINT32 GetSize() const { return m_uiSize; }
	TUINT32 GetAlignment() const { return m_uiAlignment; }
	TBOOL IsInitialised() const { return m_bInitialised; }

private:
	void VisitChildren(t_RecurseTreeBaseBeginCb a_fnBegin, t_RecurseTreeBaseEndCb a_fnEnd,
	                   t_RecurseTreeCheck a_fnCheck, void* a_pUserData);

	const TCHAR* m_szName;
	t_CreateTObject m_fnCreate;
	t_CreateTObjectInPlace m_fnCreateInPlace;
	t_InitFunction m_fnInitialise;
	t_DeinitFunction m_fnDeinitialise;
	TClass* m_pParent;
	TClass* m_pNextSibling;
	// The most recently registered direct subclass.
	TClass* m_pFirstChild;
	TUINT32 m_uiVersion;
	TUINT32 m_uiSize;
	TUINT32 m_uiAlignment;
	TBOOL m_bInitialised;
};

template <class C>
TObject* TCreateObject()
{
	return new C;
}

template <class C>
TObject* TCreateObjectInPlace(void* a_pMemory)
{
	return new (a_pMemory) C;
}

inline void TClassNoOperation() {}

} // namespace Varen

// The record of class CLASS.
#define TGetClass(CLASS) CLASS::ms_oClass

// In the class body: the record and the class query.
#define TDECLARE_CLASS(CLASS, PARENT)                                                  \
public:                                                                                \
	typedef PARENT TBaseClass;                                                         \
	static ::Varen::TClass ms_oClass;                                                  \
	::Varen::TClass* GetClass() const override { return &ms_oClass; }                 \
                                                                                       \
private:

// In one source file, at the class's namespace scope. The record is constant data; it joins
// its parent's children during dynamic initialisation. The full form names the create,
// initialise and deinitialise functions, the two version numbers and the alignment.
#define TDEFINE_CLASS_FULL(CLASS, PARENT, CREATE, CREATEINPLACE, INIT, DEINIT, VERFIRST, VERSECOND, \
                           ALIGN)                                                                  \
	constinit ::Varen::TClass CLASS::ms_oClass(#CLASS, &TGetClass(PARENT), CREATE, CREATEINPLACE,   \
	                                           INIT, DEINIT, TUINT16(VERFIRST), TUINT16(VERSECOND), \
	                                           TUINT32(sizeof(CLASS)), TUINT32(ALIGN));             \
	[[maybe_unused]] static const TBOOL s_bTClassLinked_##CLASS = CLASS::ms_oClass.AttachToParent()

// A concrete class with its own initialise and deinitialise functions and version.
#define TDEFINE_CLASS_EX(CLASS, PARENT, INIT, DEINIT, VERFIRST, VERSECOND)                     \
	TDEFINE_CLASS_FULL(CLASS, PARENT, &::Varen::TCreateObject<CLASS>,                         \
	                   &::Varen::TCreateObjectInPlace<CLASS>, INIT, DEINIT, VERFIRST, VERSECOND, \
	                   alignof(CLASS))

#define TDEFINE_CLASS(CLASS, PARENT)                                                         \
	TDEFINE_CLASS_EX(CLASS, PARENT, &::Varen::TClassNoOperation, &::Varen::TClassNoOperation, 0, \
	                 1)

// Abstract classes create nothing and register alignment 1.
#define TDEFINE_CLASS_ABSTRACT(CLASS, PARENT)                                                  \
	TDEFINE_CLASS_FULL(CLASS, PARENT, TNULL, TNULL, &::Varen::TClassNoOperation,               \
	                   &::Varen::TClassNoOperation, 0, 1, 1)
