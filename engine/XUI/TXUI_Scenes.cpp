// The XUI system's scenes: creation on the canvas, the persistent list and the navigation steps.

#include "engine/XUI/TXUI.h"

#include <cstdio>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {

// ---- Creation ----

TXUIScene* TXUI::CreateScene(TXUIResource* a_pResource, const TWCHAR* a_wszName, TBOOL a_bPersistent,
                              const TCHAR* a_szRequester)
{
	// A listed persistent scene is reused by its name, without touching the resource. A null name
	// matches none, so it goes straight to the resource.
	TXUIScene* pScene = FindScene(a_wszName);
	if (pScene == TNULL && a_pResource != TNULL) {
		pScene = a_pResource->CreateScene(a_wszName);
		// A miss is reported only if a resource was there to search and there is a name to report.
		if (pScene == TNULL && a_wszName != TNULL) ReportMissingScene(a_wszName, a_szRequester);
	}
	if (pScene == TNULL) return TNULL;
	// A reused scene passes here too, since PopPopup may have taken it off the canvas.
	m_pCanvas->AddChild(pScene);
	// A false flag does not end the persistence of a reused scene.
	if (a_bPersistent) pScene->SetPersistent();
	return pScene;
}

void TXUI::ReportMissingScene(const TWCHAR* a_wszName, const TCHAR* a_szRequester)
{
	TCHAR szName[SCENE_NAME_SIZE];
	// The limit is one below the buffer size, to leave room for the terminator.
	T2String16::UnicodeToChar(szName, a_wszName, SCENE_NAME_SIZE - 1);
	TMissingAssets::Report(TMissingAssets::KIND_SCENE, szName, a_szRequester, "no scene is shown");
}

void TXUI::ReportMissingScene(const TXUIResource* a_pResource, TINT a_iIndex, const TCHAR* a_szRequester)
{
	const TCHAR* szResource = TXUIResource::FindResourceName(a_pResource);
	TCHAR szName[SCENE_NAME_SIZE];
	// The name is built from the resource and the index: "menu" and 3 give "menu#3", and an
	// unknown resource gives "#3". snprintf cuts a long name and still terminates it.
	snprintf(szName, sizeof(szName), "%s#%d", szResource != TNULL ? szResource : "", a_iIndex);
	TMissingAssets::Report(TMissingAssets::KIND_SCENE, szName, a_szRequester, "no scene is shown");
}

TXUIScene* TXUI::CreateSceneByIndex(TXUIResource* a_pResource, TINT a_iIndex, const TCHAR* a_szRequester)
{
	if (a_pResource == TNULL) return TNULL;
	// The sign is tested before the cast, which would turn -1 into a huge index. A negative index
	// is reported like any other missing scene.
	TXUIScene* pScene = a_iIndex >= 0 ? a_pResource->CreateSceneByIndex(TUINT32(a_iIndex)) : TNULL;
	if (pScene == TNULL) {
		ReportMissingScene(a_pResource, a_iIndex, a_szRequester);
		return TNULL;
	}
	m_pCanvas->AddChild(pScene);
	return pScene;
}

// Scenes without an ID are skipped. Nodes are appended at the tail, so among equal names the one
// added first wins.
TXUIScene* TXUI::FindScene(const TWCHAR* a_wszName)
{
	if (a_wszName == TNULL) return TNULL;
	for (PersistentNode* pNode = m_pFirstPersistent; pNode != TNULL; pNode = pNode->m_pNext) {
		const TWCHAR* wszId = pNode->m_pScene->GetID();
		if (wszId != TNULL && T2String16::Compare(wszId, a_wszName) == 0) return pNode->m_pScene;
	}
	return TNULL;
}

// From here on the list owns the scene. Add a scene once only: duplicates are not looked for, and
// DestroyPersistentScenes deletes the scene of each node.
void TXUI::AddPersistentScene(TXUIScene* a_pScene)
{
	PersistentNode* pNode = new (s_pHeap) PersistentNode{TNULL, m_pLastPersistent, a_pScene};
	if (m_pLastPersistent != TNULL) m_pLastPersistent->m_pNext = pNode;
	else m_pFirstPersistent = pNode;
	m_pLastPersistent = pNode;
}

void TXUI::DestroyPersistentScenes()
{
	// A persistent scene may hold another (a menu inside the in-game root): every one leaves
	// its parent before any is deleted, so that none is deleted with its parent and again here.
	for (PersistentNode* pNode = m_pFirstPersistent; pNode != TNULL; pNode = pNode->m_pNext) pNode->m_pScene->Unlink();
	while (PersistentNode* pNode = m_pFirstPersistent) {
		// The node leaves the list before its scene is deleted, so the list holds no dying scene
		// while the destructor runs.
		m_pFirstPersistent = pNode->m_pNext;
		if (m_pFirstPersistent != TNULL) m_pFirstPersistent->m_pPrev = TNULL;
		else m_pLastPersistent = TNULL;
		delete pNode->m_pScene;
		delete pNode;
	}
}

TINT TXUI::GetNumPersistentScenes() const
{
	TINT iCount = 0;
	for (PersistentNode* pNode = m_pFirstPersistent; pNode != TNULL; pNode = pNode->m_pNext) ++iCount;
	return iCount;
}

void TXUI::DeleteCanvasScenes()
{
	while (T2GUIElement* pChild = m_pCanvas->GetFirstChild()) {
		// Unlinking is what moves the loop on, as the next child then becomes the first.
		pChild->Unlink();
		delete pChild;
	}
}

void TXUI::Reset()
{
	// Persistent scenes go first. Any still on the canvas would otherwise be deleted with it, and
	// their nodes would point to freed scenes.
	DestroyPersistentScenes();
	DeleteCanvasScenes();
	// The scenes are gone by now, so every pointer to one, and the captured control, must be
	// dropped before input or navigation runs again.
	m_pActiveScene = TNULL;
	m_pTransToScene = TNULL;
	m_pTransBackFromScene = TNULL;
	m_bPopup = TFALSE;
	m_bPressPending = TFALSE;
	m_pCapturedControl = TNULL;
	m_pPointerListener->ClearHover();
}

// ---- Navigation ----

void TXUI::SetActiveScene(TXUIScene* a_pScene)
{
	// Null is allowed and leaves no scene active. The hover is cleared in either case, because it
	// was found under the former scene.
	m_pActiveScene = a_pScene;
	m_pPointerListener->ClearHover();
	if (a_pScene != TNULL) NoteDevMarks(a_pScene);
}

void TXUI::NoteDevMarks(const TXUIScene* a_pScene)
{
	TInputDeviceKeyboard::NoteDevMark(a_pScene->GetClass()->GetName());
	NoteDevMark(a_pScene->GetID());
}

void TXUI::NoteDevMark(const TWCHAR* a_wszId)
{
	// An empty ID leaves no mark, so the class name noted before it stands alone.
	if (a_wszId == TNULL || a_wszId[0] == 0) return;
	TCHAR szId[TInputDeviceKeyboard::DEVKEY_NAME_LENGTH + 1];
	TINT iLength = 0;
	// Stops at the mark length, for which the buffer has one place more. Characters outside ASCII
	// become '?', so "Menü" is noted as "Men?" if it fits.
	for (; a_wszId[iLength] != 0 && iLength < TInputDeviceKeyboard::DEVKEY_NAME_LENGTH; iLength++)
		szId[iLength] = a_wszId[iLength] < 0x80 ? TCHAR(a_wszId[iLength]) : '?';
	szId[iLength] = '\0';
	TInputDeviceKeyboard::NoteDevMark(szId);
}

// Pushes and pops finish here, so that no hover or capture from the scene being left reaches the
// next one.
void TXUI::EndNavigationStep()
{
	m_pPointerListener->ClearHover();
	m_pCapturedControl = TNULL;
}

void TXUI::PushScene(TXUIScene* a_pFrom, TXUIScene* a_pTo)
{
	// A null source means the active scene. If there is none either, the target gets a null back
	// scene, while the target itself must not be null.
	TXUIScene* pFrom = a_pFrom != TNULL ? a_pFrom : m_pActiveScene;
	if (pFrom != TNULL) pFrom->TransFrom();
	// From here IsInputBlocked holds, until this pointer is cleared.
	m_pTransToScene = a_pTo;
	a_pTo->SetBackScene(pFrom);
	a_pTo->TransTo();
	EndNavigationStep();
}

void TXUI::PushPopup(TXUIScene* a_pFrom, TXUIScene* a_pPopup)
{
	// A flag and not a count: the next PopScene takes the popup path and clears it.
	m_bPopup = TTRUE;
	TXUIScene* pFrom = a_pFrom != TNULL ? a_pFrom : m_pActiveScene;
	if (pFrom != TNULL) {
		// The scene below plays no TransFrom: it loses the focus and its departure is completed at
		// once.
		pFrom->SetFocus(TFALSE, TFALSE, TTRUE);
		pFrom->OnTransFromComplete();
	}
	m_pTransToScene = a_pPopup;
	a_pPopup->TransTo();
	a_pPopup->SetBackScene(pFrom);
	EndNavigationStep();
}

void TXUI::PopScene(TXUIScene* a_pScene)
{
	if (m_bPopup) {
		PopPopup(a_pScene);
		return;
	}
	TXUIScene* pBack = a_pScene->GetBackScene();
	// The leaving scene is recorded even without a back scene; then only its own transition runs
	// and m_pTransToScene is left alone.
	m_pTransBackFromScene = a_pScene;
	a_pScene->TransBackFrom();
	if (pBack != TNULL) {
		pBack->TransBackTo();
		m_pTransToScene = pBack;
	}
	EndNavigationStep();
}

void TXUI::PopPopup(TXUIScene* a_pScene)
{
	TASSERT_SITE(m_bPopup, "TTRUE == m_bPopup", "TASSERT");
	m_bPopup = TFALSE;
	TXUIScene* pBack = a_pScene->GetBackScene();
	if (pBack != TNULL) {
		// The mirror of PushPopup: the popup plays its way out, while the scene below is completed
		// at once and gets its focus back.
		m_pTransBackFromScene = a_pScene;
		a_pScene->TransBackFrom();
		m_pTransToScene = pBack;
		pBack->OnTransBackToComplete();
		pBack->SetFocus(TTRUE, TFALSE, TFALSE);
	} else {
		// A persistent scene stays listed: it only leaves the canvas.
		if (m_pTransToScene == a_pScene) m_pTransToScene = TNULL;
		// Neither pointer may go on naming a scene that is about to leave the canvas or end.
		if (m_pActiveScene == a_pScene) m_pActiveScene = TNULL;
		// Not deleted here: the pop may come from inside the scene's own tick (a back button's
		// press end), so it ends on its next tick.
		if (a_pScene->IsPersistent()) a_pScene->Unlink();
		else a_pScene->RequestEnd();
	}
	EndNavigationStep();
}

} // namespace Varen
