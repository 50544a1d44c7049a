#pragma once
// Element trees of the XUI benchmarks made in code: plain elements, controls and scenes with
// fixed ids and prompt controls whose skin holds the platform pictures and a label, counted as
// they are added; and the frame-budget counter. The display and XUI system over the headless
// renderer are in bench/BenchXUIRender.h.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIScene.h"

namespace BenchXUIScenes {

constexpr TFLOAT FRAME_TIME = 1.0f / 60.0f;

// The counter "budget_share": one iteration's cost as a share of a_fFrameTime.
inline void SetBudgetShare(benchmark::State& a_rState, TFLOAT a_fFrameTime = FRAME_TIME)
{
	a_rState.counters["budget_share"] = benchmark::Counter(double(a_rState.iterations()) * double(a_fFrameTime),
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class Element final : public Varen::TXUIElement
{
public:
	explicit Element(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

class Control final : public Varen::TXUIControl
{
public:
	explicit Control(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

class Scene final : public Varen::TXUIScene
{
public:
	explicit Scene(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

// A skin visual: a plain element named after the visual.
inline Varen::TXUIElement* MakeVisual(const TWCHAR* a_wszName, TBOOL)
{
	return new Element(a_wszName);
}

// Builds element trees in code; the ids live as long as the builder (or its next Reset).
class TreeBuilder
{
public:
	// Forgets the ids and the count; room for a_uiIds ids keeps the earlier ones in place.
	void Reset(size_t a_uiIds)
	{
		m_vecIds.clear();
		m_vecIds.reserve(a_uiIds);
		m_iElements = 0;
	}

	const TWCHAR* Id(const std::u16string& a_strId)
	{
		m_vecIds.push_back(a_strId);
		return m_vecIds.back().c_str();
	}

	template <class ELEMENT>
	ELEMENT* Add(Varen::TXUIElement* a_pParent, ELEMENT* a_pChild)
	{
		a_pParent->AddChildTail(a_pChild);
		m_iElements++;
		return a_pChild;
	}

	Varen::TXUIElement* AddElement(Varen::TXUIElement* a_pParent, const std::u16string& a_strId)
	{
		return Add(a_pParent, new Element(Id(a_strId)));
	}

	// A control whose skin visual a_wszSkin (made by MakeVisual, which must be the skin factory)
	// holds the four pictures of a prompt and the label control; returns the skin.
	Varen::TXUIElement* AddPrompt(Varen::TXUIElement* a_pParent, const std::u16string& a_strId,
	                              const TWCHAR* a_wszSkin, const TWCHAR* a_wszLabel)
	{
		Varen::TXUIControl* pControl = Add(a_pParent, new Control(Id(a_strId)));
		pControl->CreateVisual(TNULL, a_wszSkin);
		Varen::TXUIElement* pSkin = pControl->GetVisual();
		m_iElements++;
		for (const char16_t* wszVariant : {u"XuiImage1_wii", u"XuiImage1_360", u"XuiImage1_key", u"XuiImage1_ps4"})
			AddElement(pSkin, wszVariant);
		Add(pSkin, new Control(a_wszLabel));
		return pSkin;
	}

	int Elements() const { return m_iElements; }

private:
	std::vector<std::u16string> m_vecIds;
	int m_iElements = 0;
};

} // namespace BenchXUIScenes
