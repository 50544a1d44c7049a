#include "tests/engine/XUI/TXUIElementTestClasses.h"

#include <gtest/gtest.h>

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIScrollEnd.h"

using namespace Varen;

namespace XUIElementTest {

std::vector<std::string> s_vecXUIElementRequestLog;

// Records of the stand-ins carry the names of the classes they stand for.
#define XUIELEMENTTEST_DEFINE_CLASS(CLASS, NAME, BASE)                                                       \
	constinit TClass CLASS::ms_oClass(NAME, &TGetClass(BASE), &TCreateObject<CLASS>, &TCreateObjectInPlace<CLASS>, \
	                                  &TClassNoOperation, &TClassNoOperation, TUINT16(0), TUINT16(1),            \
	                                  TUINT32(sizeof(CLASS)), TUINT32(alignof(CLASS)));                        \
	[[maybe_unused]] static const TBOOL s_bXUIElementTestLinked_##CLASS = CLASS::ms_oClass.AttachToParent()

// The class record is constant-initialised, so it exists before any dynamic initialiser runs.
// Attaching it to its parent is such an initialiser; the unused TBOOL is there only to make that
// call happen at start-up.
XUIELEMENTTEST_DEFINE_CLASS(XEPlainElement, "XEPlainElement", TXUIElement);
XUIELEMENTTEST_DEFINE_CLASS(XEPathProbe, "XEPathProbe", XEPlainElement);
XUIELEMENTTEST_DEFINE_CLASS(XEFakeControl, "XEFakeControl", TXUIControl);
XUIELEMENTTEST_DEFINE_CLASS(XEFakeVisual, "XEFakeVisual", TXUIVisual);
XUIELEMENTTEST_DEFINE_CLASS(XEFakeGroup, "XEFakeGroup", TXUIGroup);
XUIELEMENTTEST_DEFINE_CLASS(XEFakeScene, "XEFakeScene", TXUIScene);
XUIELEMENTTEST_DEFINE_CLASS(XEFakeButton, "XEFakeButton", XEFakeControl);

#undef XUIELEMENTTEST_DEFINE_CLASS

namespace {

// Joins the log name and the id, so an element with log name "a" and id "b" is logged as "ab".
template <class E>
std::string XUIElementLogName(const E* a_pElement)
{
	std::string strName = a_pElement->m_strLogName;
	// The id may be null, which adds nothing. Each 16-bit unit is cut to one char, so only ASCII
	// ids come through unchanged.
	for (const TWCHAR* pChar = a_pElement->GetID(); pChar != TNULL && *pChar != 0; pChar++)
		strName += char(*pChar);
	return strName;
}

template <class E>
void XUIElementLog(const E* a_pElement, const char* a_szRequest)
{
	s_vecXUIElementRequestLog.push_back(XUIElementLogName(a_pElement) + ":" + a_szRequest);
}

// An element record whose run-time class is E.
template <class E>
class XETestElementRecord : public XURXUIElementData
{
public:
	// Runs after the base constructor, so this class replaces whatever class that one set.
	XETestElementRecord() { m_pClass = &TGetClass(E); }
};

struct XEElementType
{
	const TWCHAR* m_wszName;
	TXUIResource::t_CreateObjectData m_fnCreate;
	// The size of the record, not of the element it creates; it has to match the type that
	// m_fnCreate places on the heap.
	TUINT32 m_uiSize;
};

template <class E>
XEElementType XEType(const TWCHAR* a_wszName)
{
	return {a_wszName, [](TMemoryHeap* a_pHeap) -> XURXUIObjectData* { return new (a_pHeap) XETestElementRecord<E>; },
	        TUINT32(sizeof(XETestElementRecord<E>))};
}

// TXUICanvas, TXUIListItem and TXUIScrollEnd are the real classes, so those elements write nothing
// to the log themselves.
const XEElementType s_aXUIElementTestTypes[] = {
    XEType<XEFakeScene>(u"XuiScene"),       XEType<TXUICanvas>(u"XuiCanvas"),
    XEType<XEFakeGroup>(u"XuiGroup"),       XEType<XEFakeButton>(u"XuiButton"),
    XEType<XEFakeControl>(u"XuiControl"),   XEType<XEFakeVisual>(u"XuiVisual"),
    XEType<TXUIListItem>(u"XuiListItem"),  XEType<TXUIScrollEnd>(u"XuiScrollEnd"),
    XEType<XEPlainElement>(u"XuiImage"),     XEType<XEPathProbe>(u"XuiLabel"),
};

} // namespace

// XEPathProbe inherits these overrides and therefore logs as well.
void XEPlainElement::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	XUIElementLog(this, "range");
	TXUIElement::PlayNamedFrameRange(a_iFrom, a_iTo);
}

void XEPlainElement::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	XUIElementLog(this, "byname");
	TXUIElement::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void XEPlainElement::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	XUIElementLog(this, "setrange");
	TXUIElement::SetTimelineRange(a_fBegin, a_fEnd);
}

void XEPlainElement::StopTimeline()
{
	XUIElementLog(this, "stop");
	TXUIElement::StopTimeline();
}

void XEFakeVisual::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	XUIElementLog(this, "range");
	TXUIVisual::PlayNamedFrameRange(a_iFrom, a_iTo);
}

void XEFakeVisual::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	XUIElementLog(this, "byname");
	TXUIVisual::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void XEFakeVisual::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	XUIElementLog(this, "setrange");
	TXUIVisual::SetTimelineRange(a_fBegin, a_fEnd);
}

void XEFakeVisual::StopTimeline()
{
	XUIElementLog(this, "stop");
	TXUIVisual::StopTimeline();
}

void XEFakeGroup::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	XUIElementLog(this, "range");
	TXUIGroup::PlayNamedFrameRange(a_iFrom, a_iTo);
}

void XEFakeGroup::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	XUIElementLog(this, "byname");
	TXUIGroup::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void XEFakeGroup::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	XUIElementLog(this, "setrange");
	TXUIGroup::SetTimelineRange(a_fBegin, a_fEnd);
}

void XEFakeGroup::StopTimeline()
{
	XUIElementLog(this, "stop");
	TXUIGroup::StopTimeline();
}

// Only counts; the base version is not called, whereas XEFakeScene does call its own.
void XEFakeGroup::OnCreated()
{
	m_iCreatedCalls++;
}

void XEFakeControl::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	XUIElementLog(this, "range");
	TXUIControl::PlayNamedFrameRange(a_iFrom, a_iTo);
}

void XEFakeControl::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	XUIElementLog(this, "byname");
	TXUIControl::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void XEFakeControl::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	XUIElementLog(this, "setrange");
	TXUIControl::SetTimelineRange(a_fBegin, a_fEnd);
}

void XEFakeControl::StopTimeline()
{
	XUIElementLog(this, "stop");
	TXUIControl::StopTimeline();
}

void XEFakeControl::OnCreated()
{
	m_iCreatedCalls++;
}

void XEFakeScene::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo)
{
	XUIElementLog(this, "range");
	TXUIScene::PlayNamedFrameRange(a_iFrom, a_iTo);
}

void XEFakeScene::PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	XUIElementLog(this, "byname");
	TXUIScene::PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void XEFakeScene::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	XUIElementLog(this, "setrange");
	TXUIScene::SetTimelineRange(a_fBegin, a_fEnd);
}

void XEFakeScene::StopTimeline()
{
	XUIElementLog(this, "stop");
	TXUIScene::StopTimeline();
}

void XEFakeScene::OnCreated()
{
	m_iCreatedCalls++;
	TXUIScene::OnCreated();
}

TBOOL XEPathProbe::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	// Copied before the base Create runs, so neither this element's own creation nor that of its
	// children can change what is kept.
	m_strParentPath = a_pResource->GetIDPath();
	return XEPlainElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
}

void XEPlainElement::OnCreated()
{
	m_iCreatedCalls++;
}

// The table belongs to TXUIResource as a whole, not to this object. If two of these overlap, the
// first to be destroyed removes the names for both.
XEElementTypes::XEElementTypes()
{
	for (const XEElementType& rType : s_aXUIElementTestTypes)
		TXUIResource::SetObjectDataClass(rType.m_wszName, rType.m_fnCreate, rType.m_uiSize);
}

XEElementTypes::~XEElementTypes()
{
	// Clears the entries instead of restoring what was registered before the constructor ran.
	for (const XEElementType& rType : s_aXUIElementTestTypes) TXUIResource::SetObjectDataClass(rType.m_wszName, TNULL, 0);
}

bool XEResource::Load(const VarenFormats::XURTables& a_rTables, const VarenFormats::XURBlockSpec& a_rRoot)
{
	// The readers get only a pointer and a length, so these copies have to stay in scope until the
	// tables are loaded.
	const std::vector<uint8_t> vecSections[3] = {a_rTables.StringSection(), a_rTables.VectorSection(),
	                                             a_rTables.QuaternionSection()};
	TXUIReader oStrings(vecSections[0].data(), TUINT32(vecSections[0].size()));
	TXUIReader oVectors(vecSections[1].data(), TUINT32(vecSections[1].size()));
	TXUIReader oRotations(vecSections[2].data(), TUINT32(vecSections[2].size()));
	bool bTables = m_oResource.LoadStringTable(oStrings) && m_oResource.LoadVectorTable(oVectors) &&
	               m_oResource.LoadQuaternionTable(oRotations);
	// EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
	// bool; the explicit return does the stopping.
	EXPECT_TRUE(bTables);
	if (!bTables) return false;

	std::vector<uint8_t> vecBlock = VarenFormats::WriteBlock(a_rRoot);
	TXUIReader oReader(vecBlock.data(), TUINT32(vecBlock.size()));
	TUINT16 uiType = 0;
	// A block starts with its type index. It is consumed here to choose the record class, so
	// LoadBlock continues after it and the record has to be told its type separately.
	oReader.ReadUInt16(uiType);
	XURXUIObjectData* pRoot = TXUIResource::CreateObjectData(&m_oResource, uiType);
	EXPECT_NE(pRoot, nullptr);
	if (pRoot == TNULL) return false;
	pRoot->SetTypeIndex(uiType);
	// Handed over before loading, so the resource already owns the record if LoadBlock fails and
	// no clean-up is needed here.
	m_oResource.SetRoot(pRoot);
	bool bLoaded = pRoot->LoadBlock(&m_oResource, oReader, TNULL);
	EXPECT_TRUE(bLoaded);
	return bLoaded;
}

// The cast is unchecked and relies on the root block being of an element type, as all types in the
// table above are.
XURXUIElementData* XEResource::GetRoot() const
{
	return static_cast<XURXUIElementData*>(m_oResource.GetRoot());
}

// The strings are stored as indices into a_rTables, so the same tables have to be passed to
// XEResource::Load. Children made by nested calls are built first and enter their strings before
// the parent does.
VarenFormats::XURBlockSpec XEBlock(VarenFormats::XURTables& a_rTables, const char16_t* a_wszType,
                                   const char16_t* a_wszId, std::vector<VarenFormats::XURBlockSpec> a_vecChildren,
                                   VarenFormats::XURElementProps a_oProps)
{
	VarenFormats::XURBlockSpec oBlock;
	oBlock.m_uiType = a_rTables.String(a_wszType);
	// With a null id, an m_oId that the caller put into a_oProps stays; otherwise it is replaced.
	if (a_wszId != nullptr) a_oProps.m_oId = a_rTables.String(a_wszId);
	oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel(a_oProps));
	oBlock.m_vecChildren = std::move(a_vecChildren);
	return oBlock;
}

} // namespace XUIElementTest
