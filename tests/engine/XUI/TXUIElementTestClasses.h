#pragma once
// Test classes of the element tree, each under a name of its own (a visual, a group, a scene
// and controls, derived from the real classes where there are any), and record classes that
// create them. Each logs the timeline requests that reach it.

#include <string>
#include <vector>

#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tools/formats/XURWriter.h"

namespace XUIElementTest {

// "<name>:<request>" per request, in order (the log name, else the element's id).
extern std::vector<std::string> s_vecXUIElementRequestLog;

// An element of no particular kind.
class XEPlainElement : public Varen::TXUIElement
{
	TDECLARE_CLASS(XEPlainElement, Varen::TXUIElement)

public:
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override;
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
	void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd) override;
	void StopTimeline() override;
	void OnCreated() override;

	std::string m_strLogName;
	TINT m_iCreatedCalls = 0;
};

// Keeps the resource's id path as it is when its creation starts: the path of its parents.
class XEPathProbe : public XEPlainElement
{
	TDECLARE_CLASS(XEPathProbe, XEPlainElement)

public:
	TBOOL Create(Varen::TXUIResource* a_pResource, Varen::XURXUIElementData* a_pRecord,
	             TBOOL a_bCreateChildren) override;

	std::u16string m_strParentPath;
};

// A control that logs as XEPlainElement does.
class XEFakeControl : public Varen::TXUIControl
{
	TDECLARE_CLASS(XEFakeControl, Varen::TXUIControl)

public:
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override;
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
	void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd) override;
	void StopTimeline() override;
	void OnCreated() override;

	std::string m_strLogName;
	TINT m_iCreatedCalls = 0;
};

// A scene that logs as XEPlainElement does.
class XEFakeScene : public Varen::TXUIScene
{
	TDECLARE_CLASS(XEFakeScene, Varen::TXUIScene)

public:
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override;
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
	void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd) override;
	void StopTimeline() override;
	void OnCreated() override;

	std::string m_strLogName;
	TINT m_iCreatedCalls = 0;
};

// A skin visual that logs as XEPlainElement does.
class XEFakeVisual : public Varen::TXUIVisual
{
	TDECLARE_CLASS(XEFakeVisual, Varen::TXUIVisual)

public:
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override;
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
	void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd) override;
	void StopTimeline() override;

	std::string m_strLogName;
};

// A group that logs as XEPlainElement does.
class XEFakeGroup : public Varen::TXUIGroup
{
	TDECLARE_CLASS(XEFakeGroup, Varen::TXUIGroup)

public:
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override;
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
	void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd) override;
	void StopTimeline() override;
	void OnCreated() override;

	std::string m_strLogName;
	TINT m_iCreatedCalls = 0;
};

#define XUIELEMENTTEST_CLASS(CLASS, BASE)              \
	class CLASS : public BASE                          \
	{                                                  \
		TDECLARE_CLASS(CLASS, BASE)                    \
	};

XUIELEMENTTEST_CLASS(XEFakeButton, XEFakeControl)     // a control of "XuiButton" blocks

#undef XUIELEMENTTEST_CLASS

// While alive, the type names map to records that create the stand-ins: "XuiScene",
// "XuiCanvas", "XuiGroup", "XuiButton", "XuiControl", "XuiVisual", "XuiListItem" (a
// list item), "XuiScrollEnd" (a scroll end), "XuiImage" for plain elements and "XuiLabel" for path probes.
class XEElementTypes
{
public:
	XEElementTypes();
	~XEElementTypes();
};

// A resource with the writer's tables and a record tree read from one block, which the
// resource then owns.
class XEResource
{
public:
	// False (with the test failed) when a table or the block is refused.
	bool Load(const VarenFormats::XURTables& a_rTables, const VarenFormats::XURBlockSpec& a_rRoot);

	Varen::TXUIResource& Get() { return m_oResource; }
	Varen::XURXUIElementData* GetRoot() const;

private:
	Varen::TXUIResource m_oResource;
};

// A block of a type with an Id (none for an empty one), further element properties and
// children.
VarenFormats::XURBlockSpec XEBlock(VarenFormats::XURTables& a_rTables, const char16_t* a_wszType,
                                   const char16_t* a_wszId, std::vector<VarenFormats::XURBlockSpec> a_vecChildren = {},
                                   VarenFormats::XURElementProps a_oProps = {});

} // namespace XUIElementTest
