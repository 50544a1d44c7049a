/*
 * Drives one movie player from three sources: the scene record read by Create, timeline keys, and
 * changes of visibility. Create and File keys both go through PlayFile, which checks the path
 * before the player gets it. Tick and SetVisible share m_bHiddenPaused, which marks a pause caused
 * by hiding and is kept apart from m_bPause, the element's own setting. The player is null until
 * Create makes one and stays null when none can be made, so its users test it first.
 */
#include "engine/XUI/TXUIVideo.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIVideoData.h"

namespace Varen {

namespace {

// Video elements live on the current XUI heap like every XUI object.
TObject* CreateXUIVideo()
{
	return new (TXUI::s_pHeap) TXUIVideo;
}

// Amplitude ratio: 0 dB gives 1.0, -6 dB about 0.5 and -20 dB gives 0.1.
TFLOAT VideoDecibelsToLinear(TFLOAT a_fDecibels)
{
	return std::pow(10.0f, a_fDecibels / 20.0f);
}

TBOOL IsVideoPathSeparator(TWCHAR a_wc)
{
	return a_wc == u'/' || a_wc == u'\\';
}

// Whether an element's ancestors (all of them) are shown.
TBOOL AreVideoAncestorsVisible(const T2GUIElement* a_pElement)
{
	// The walk starts at the parent, so the element's own flag plays no part. One ancestor with
	// its visible flag off, or with no render mask bit in common with the global mask, decides the
	// result; without a parent it is true.
	for (const T2GUIElement* pParent = a_pElement->GetParent(); pParent != TNULL; pParent = pParent->GetParent()) {
		if (!pParent->GetFlag(T2GUIElement::FLAGS_VISIBLE) ||
		    (pParent->GetRenderMask() & T2GUIElement::s_uiGlobalVisMask) == 0)
			return TFALSE;
	}
	return TTRUE;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIVideo, TXUIElement, &CreateXUIVideo, &TCreateObjectInPlace<TXUIVideo>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIVideo));

TXUIVideo::TXUIVideo()
    : m_bPause(TFALSE), m_bHiddenPaused(TFALSE), m_bLoop(TFALSE), m_fVolume(1.0f), m_pMovie(TNULL), m_uiFile(0)
{
}

TXUIVideo::~TXUIVideo()
{
	delete m_pMovie;
}

TBOOL TXUIVideo::IsSafeMoviePath(const TWCHAR* a_wszPath)
{
	if (a_wszPath == TNULL || a_wszPath[0] == 0 || IsVideoPathSeparator(a_wszPath[0])) return TFALSE;
	// Index 1 may be read because the path is not empty here: a one-character path has its
	// terminator there.
	if (a_wszPath[1] == u':') return TFALSE;
	// Every component between separators must be other than "..".
	const TWCHAR* pwcStart = a_wszPath;
	// The terminator ends a component just as a separator does, so a trailing ".." is found too.
	// In "a/../b" the second separator is reached with pwcStart two characters back, on "..", and
	// the path is refused; "..." is three long and passes.
	for (const TWCHAR* pwc = a_wszPath;; ++pwc) {
		if (*pwc != 0 && !IsVideoPathSeparator(*pwc)) continue;
		if (pwc - pwcStart == 2 && pwcStart[0] == u'.' && pwcStart[1] == u'.') return TFALSE;
		if (*pwc == 0) return TTRUE;
		pwcStart = pwc + 1;
	}
}

// Needs a player: both callers test m_pMovie before they come here.
void TXUIVideo::PlayFile(TXUIResource* a_pResource, TUINT32 a_uiFile)
{
	const TWCHAR* wszPath = a_pResource->GetString(TUINT16(a_uiFile));
	if (!IsSafeMoviePath(wszPath)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: video file %u refused: empty, absolute or leaving the movies folder\n",
		           a_uiFile);
		return;
	}
	// Stored before Play, so that later File keys with the same index do not start the movie over.
	m_uiFile = a_uiFile;
	// The element's Pause and Volume are not passed: the movie starts playing at full volume.
	TBOOL bRes = m_pMovie->Play(wszPath, TNULL, TFALSE, 1.0f);
	TASSERT(TTRUE == bRes);
	if (bRes) SetDimensions(m_pMovie->GetWidth(), m_pMovie->GetHeight());
}

TBOOL TXUIVideo::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
	TBOOL bVideoRecord = a_pRecord->GetTypeInfo() == &XURXUIVideoData::ms_oTypeInfo;
	TASSERT_SITE(bVideoRecord, "a_pRecord->GetTypeInfo() == &XURXUIVideoData::ms_oTypeInfo", "TASSERT");
	// The element level is already created at this point, so another record type still counts as
	// success; it just gets no player.
	if (!bVideoRecord) return TTRUE;
	const XURXUIVideoData* pRecord = static_cast<const XURXUIVideoData*>(a_pRecord);

	m_bPause = pRecord->m_bPause;
	m_bLoop = pRecord->m_bLoop;
	// The clamp matters for positive decibels: +6 dB would be about 2.0 and is held at 1.0.
	m_fVolume = std::clamp(VideoDecibelsToLinear(pRecord->m_fVolume), 0.0f, 1.0f);

	// A repeated Create replaces the player; on the first one the pointer is null and the delete
	// does nothing.
	delete m_pMovie;
	TXUI* pXUI = TXUI::GetSingleton();
	m_pMovie = pXUI != TNULL ? pXUI->CreateMovie() : TNULL;
	if (m_pMovie != TNULL) {
		m_pMovie->SetOwner(this);
		// File 0 means no movie: the player exists but is given nothing to play until a File key
		// names one.
		if (pRecord->m_uiFile != 0) PlayFile(a_pResource, pRecord->m_uiFile);
	}
	return TTRUE;
}

void TXUIVideo::Tick(TFLOAT a_fDeltaTime)
{
	if (m_pMovie != TNULL) {
		// While the element itself is hidden, the pause set by SetVisible must stand. Without this
		// test, visible ancestors would resume a movie nobody can see.
		if (IsVisible()) {
			TBOOL bAncestorHidden = !AreVideoAncestorsVisible(this);
			if (bAncestorHidden && !m_bHiddenPaused)
				m_pMovie->SetPaused(TTRUE);
			else if (!bAncestorHidden && m_bHiddenPaused)
				m_pMovie->SetPaused(TFALSE);
			m_bHiddenPaused = bAncestorHidden;
		}
		m_pMovie->Update(a_fDeltaTime);
	}
	TXUIElement::Tick(a_fDeltaTime);
}

void TXUIVideo::Render()
{
	if (m_pMovie != TNULL) {
		T2GUI* pGUI = T2GUI::GetInstance();
		T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
		if (pRenderer != TNULL) pRenderer->SetColour(GetColour());
		TFLOAT fWidth, fHeight;
		GetDimensions(fWidth, fHeight);
		m_pMovie->Render(fWidth, fHeight);
	}
	TXUIElement::Render();
}

void TXUIVideo::SetVisible(TBOOL a_bVisible)
{
	if (m_pMovie != TNULL) {
		// The flag limits this to real changes, so hiding twice pauses once. If an ancestor is
		// still hidden when the element is shown, the next Tick pauses the player again.
		if (!a_bVisible && !m_bHiddenPaused)
			m_pMovie->SetPaused(TTRUE);
		else if (a_bVisible && m_bHiddenPaused)
			m_pMovie->SetPaused(m_bPause);
		m_bHiddenPaused = !a_bVisible;
	}
	TXUIElement::SetVisible(a_bVisible);
}

void TXUIVideo::OnMovieEnd()
{
	if (!m_bLoop && m_pMovie != TNULL) m_pMovie->Stop();
}

void TXUIVideo::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                  TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TUINT32 uiValue = StepValue(a_uiFrom, a_uiTo, a_fScalar);
	switch (a_uiPropIndex) {
		// With keys 5, 0, 5 the movie stays stopped at the second 5, because m_uiFile still holds
		// 5; a key of 7 would start.
		case XURXUIVideoData::Prop_File:
			if (m_pMovie == TNULL) break;
			// A stopped movie starts again only for another file.
			if (uiValue == 0)
				m_pMovie->Stop();
			else if (uiValue != m_uiFile)
				PlayFile(a_pResource, uiValue);
			break;
		case XURXUIVideoData::Prop_Pause: {
			TBOOL bPause = uiValue == 1;
			if (bPause != m_bPause) {
				if (m_pMovie != TNULL) m_pMovie->SetPaused(bPause);
				m_bPause = bPause;
			}
			break;
		}
		case XURXUIVideoData::Prop_Loop: m_bLoop = uiValue == 1; break;
		default: break; // SizeMode and Volume change nothing here
	}
}

void TXUIVideo::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
		return;
	}
	if (a_uiPropIndex != XURXUIVideoData::Prop_Volume) return;
	// Blending is done before the conversion: halfway from 0 to -40 dB is -20 dB, a volume of 0.1,
	// where blending the linear volumes would give about 0.5.
	m_fVolume = VideoDecibelsToLinear(a_fFrom + (a_fTo - a_fFrom) * a_fScalar);
	if (m_pMovie != TNULL) m_pMovie->SetVolume(m_fVolume);
}

} // namespace Varen
