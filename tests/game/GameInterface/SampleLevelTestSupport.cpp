// What the sample-level test's stages share.
#include "tests/game/GameInterface/SampleLevelTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/File/TVRB.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "game/Input/AInputMap.h"
#include "game/Main/SteamManager.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

namespace VarenTest {
namespace SampleLevel {

// Switches the view to the free camera, reads the drawn frame back from the GPU, and drives
// frames, keys and the save folder for a test's stages. ReadFrame copies the back buffer into
// packed pixels; CountPixelsNear, CentrePixels and FindPixelsNear each take a fresh copy, while
// CountMagentaPixels does its own readback. LevelCamera changes the shared free camera and
// viewports when built and undoes that when destroyed, so its scope bounds the change, whereas
// ShowFreeCamera makes the same switch with no undo. PlaceFlag supplies the instance whose
// material FlagMaterial looks up.
void ShowFreeCamera()
{
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	ACamera* pFree = pCameras != TNULL ? pCameras->FindCamera(ACamera::CT_FREE, 0) : TNULL;
	if (pFree == TNULL) return;
	if (pCameras->GetCurrentCamera() != pFree) pCameras->SetCurrentCamera(ACamera::CT_FREE, 0, TTRUE);
	AXYZViewportManager* pViewports = ARenderer::IsSingletonCreated() ? ARenderer::GetSingleton()->GetViewportManager() : TNULL;
	if (pViewports == TNULL) return;
	// Deactivating first leaves the full screen as the one active viewport, so no split-screen
	// view is drawn beside it.
	pViewports->DeactivateAllViewports();
	pViewports->ActivateViewport(AXYZViewportManager::VIEWPORT_FullScreen, pFree);
}

LevelCamera::LevelCamera()
{
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	// The level camera is the free camera, on the full screen in place of the players' view.
	m_pCamera = pCameras != TNULL ? pCameras->FindCamera(ACamera::CT_FREE, 0) : TNULL;
	// Without a free camera the object stays inert: Get() returns null and the destructor leaves
	// at once.
	if (m_pCamera == TNULL) return;
	if (pCameras->GetCurrentCamera() != m_pCamera) pCameras->SetCurrentCamera(ACamera::CT_FREE, 0, TTRUE);
	AXYZViewportManager* pViewports = ARenderer::IsSingletonCreated() ? ARenderer::GetSingleton()->GetViewportManager() : TNULL;
	if (pViewports != TNULL) {
		// A level camera made while another is in use finds the free camera there already.
		const ACamera* pShown = pViewports->GetCamera(AXYZViewportManager::VIEWPORT_FullScreen);
		// For nested level cameras, the inner one finds the free camera shown and keeps this
		// false, so only the outer one hands the view back to the players.
		m_bPlayersShown = pShown != TNULL && pShown != m_pCamera;
		pViewports->DeactivateAllViewports();
		pViewports->ActivateViewport(AXYZViewportManager::VIEWPORT_FullScreen, m_pCamera);
	}
	// The transform and near plane are saved before MoveTo and SetNear overwrite them. A nested
	// camera saves the outer one's placement, so they must be destroyed in reverse order.
	m_mSaved = m_pCamera->GetMatrix().m_mTransform;
	m_fSavedNear = m_pCamera->GetMatrix().m_fNear;
	MoveTo(Varen::TVector4(0.0f, 0.0f, -5.0f, 1.0f));
	// The flag stands closer than a camera's default near clip.
	m_pCamera->SetNear(1.0f);
}

LevelCamera::~LevelCamera()
{
	if (m_pCamera == TNULL) return;
	m_pCamera->SetTransform(m_mSaved);
	m_pCamera->SetNear(m_fSavedNear);
	AXYZViewportManager* pViewports = ARenderer::IsSingletonCreated() ? ARenderer::GetSingleton()->GetViewportManager() : TNULL;
	if (pViewports == TNULL) return;
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Players are looked up again because they may have gone since construction; AssignViewports
	// is called only if hero 0 still exists.
	if (m_bPlayersShown && pPlayers != TNULL && pPlayers->GetNthPlom(0) != TNULL) {
		pPlayers->AssignViewports();
		return;
	}
	// Without players the full screen shows the camera manager's current camera.
	pViewports->SetCamera(AXYZViewportManager::VIEWPORT_FullScreen, TNULL);
}

// Starts from the identity, so any earlier rotation is dropped along with the old position. Call
// it only when Get() is not null.
void LevelCamera::MoveTo(const Varen::TVector4& a_vAt)
{
	Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
	oMatrix.SetTranslation(a_vAt);
	m_pCamera->SetTransform(oMatrix);
}

FileTimes CacheFiles()
{
	FileTimes vecFiles;
	// directory_iterator throws on a missing folder, so an absent cache is reported as an empty
	// list.
	if (!std::filesystem::exists(SKIN_CACHE)) return vecFiles;
	for (const auto& rEntry : std::filesystem::directory_iterator(SKIN_CACHE))
		vecFiles.emplace_back(rEntry.path().filename().string(), rEntry.last_write_time());
	// Directory order is unspecified; sorting by name, then time, lets two snapshots be compared
	// directly.
	std::sort(vecFiles.begin(), vecFiles.end());
	return vecFiles;
}


Frame ReadFrame(Varen::TRenderDX11* a_pRender)
{
	Frame oFrame;
	D3D11::ID3D11Texture2D* pBackBuffer = a_pRender->GetBackBuffer();
	D3D11::D3D11_TEXTURE2D_DESC oDesc;
	pBackBuffer->GetDesc(&oDesc);
	// Size and format stay those of the back buffer, as CopyResource requires. A CPU-readable
	// staging texture may have no bind flags and must be single-sampled.
	oDesc.Usage = D3D11::D3D11_USAGE_STAGING;
	oDesc.BindFlags = 0;
	oDesc.CPUAccessFlags = D3D11::D3D11_CPU_ACCESS_READ;
	oDesc.SampleDesc.Count = 1;
	D3D11::ID3D11Texture2D* pStaging = nullptr;
	if (FAILED(a_pRender->GetDevice()->CreateTexture2D(&oDesc, nullptr, &pStaging))) return oFrame;
	a_pRender->GetDeviceContext()->CopyResource(pStaging, pBackBuffer);
	D3D11::D3D11_MAPPED_SUBRESOURCE oMapped;
	if (SUCCEEDED(a_pRender->GetDeviceContext()->Map(pStaging, 0, D3D11::D3D11_MAP_READ, 0, &oMapped))) {
		const bool bBGRA = oDesc.Format == D3D11::DXGI_FORMAT_B8G8R8A8_UNORM;
		oFrame.m_uiWidth = oDesc.Width;
		oFrame.m_uiHeight = oDesc.Height;
		oFrame.m_vecPixels.reserve(size_t(oDesc.Width) * oDesc.Height);
		for (TUINT32 y = 0; y < oDesc.Height; y++) {
			// Rows are stepped by RowPitch, since the driver may pad them: 1366 pixels fill 5464
			// bytes, but the next row can start later.
			const TUINT8* pRow = static_cast<const TUINT8*>(oMapped.pData) + size_t(y) * oMapped.RowPitch;
			for (TUINT32 x = 0; x < oDesc.Width; x++) {
				const TUINT8* p = pRow + 4 * x;
				// Both byte orders end up with red lowest and alpha dropped. BGRA bytes 10 20 F0
				// (hex) become 0x1020F0.
				oFrame.m_vecPixels.push_back(TUINT32(bBGRA ? p[2] : p[0]) | TUINT32(p[1]) << 8 |
				                             TUINT32(bBGRA ? p[0] : p[2]) << 16);
			}
		}
		a_pRender->GetDeviceContext()->Unmap(pStaging, 0);
	}
	// Reached after a failed map too, so the staging texture is freed and the frame returned
	// empty.
	pStaging->Release();
	return oFrame;
}


int CountPixelsNear(Varen::TRenderDX11* a_pRender, TUINT32 a_uiColour, TUINT32 a_uiFirstRow, TUINT32 a_uiEndRow)
{
	const Frame oFrame = ReadFrame(a_pRender);
	if (oFrame.m_vecPixels.empty()) return -1;
	int iCount = 0;
	// The end row is exclusive, and the frame height caps it, so the default end means the whole
	// frame.
	for (TUINT32 y = a_uiFirstRow; y < oFrame.m_uiHeight && y < a_uiEndRow; y++) {
		for (TUINT32 x = 0; x < oFrame.m_uiWidth; x++) {
			const TUINT32 uiPixel = oFrame.m_vecPixels[size_t(y) * oFrame.m_uiWidth + x];
			bool bNear = true;
			// Each channel may differ by up to 8. Against 0x0000FF, 0x0808F7 counts, but 0x0000F6
			// is 9 off in red and does not.
			for (int c = 0; c < 3; c++)
				bNear = bNear && std::abs(int((uiPixel >> (8 * c)) & 0xFF) - int((a_uiColour >> (8 * c)) & 0xFF)) <= 8;
			iCount += bNear;
		}
	}
	return iCount;
}

std::vector<TUINT32> CentrePixels(Varen::TRenderDX11* a_pRender, int a_iHalf)
{
	const Frame oFrame = ReadFrame(a_pRender);
	std::vector<TUINT32> vecPixels;
	if (oFrame.m_vecPixels.empty()) return vecPixels;
	const int iX = int(oFrame.m_uiWidth / 2), iY = int(oFrame.m_uiHeight / 2);
	// Both ends are included, so a_iHalf of 2 gives 25 colours with the middle one at index 12.
	// The square must fit in the frame: at 1280x720, a_iHalf may be at most 359.
	for (int y = iY - a_iHalf; y <= iY + a_iHalf; y++)
		for (int x = iX - a_iHalf; x <= iX + a_iHalf; x++)
			vecPixels.push_back(oFrame.m_vecPixels[size_t(y) * oFrame.m_uiWidth + size_t(x)]);
	return vecPixels;
}

AModelInstance2* PlaceFlag()
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	Varen::TVRB* pEntities = pLevel != nullptr ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_Entities) : nullptr;
	const auto* pList = pEntities != nullptr
	                        ? static_cast<const AEntityLoader::ParamList*>(pEntities->GetSymbol(AEntityLoader::LIST_SYMBOL))
	                        : nullptr;
	// A missing level, data block or symbol leaves pList null, so the loop is skipped and the
	// result is null.
	for (TINT i = 0; pList != nullptr && i < pList->m_iEntityCount; i++) {
		const AEntityLoader::EntityData& rEntity = pList->m_pEntities.Get()[i];
		const TCHAR* szMesh = nullptr;
		// The GetString test comes first, so szMesh is turned into a string only after a
		// successful lookup. The first match wins.
		if (!rEntity.GetString(szMesh, "Mesh") || std::string(szMesh) != "flag") continue;
		AModelInstance2* pFlag = AModelFactory::GetSingleton()->CreateInstance("flag.vrb", TFALSE, TFALSE);
		Varen::TMatrix44 oAt;
		std::memcpy(&oAt, rEntity.m_pTransform.Get(), sizeof(oAt));
		pFlag->SetTransform(oAt);
		return pFlag;
	}
	return nullptr;
}

ASkinMaterialHAL* FlagMaterial(AModelInstance2* a_pFlag)
{
	// Needs a non-null flag whose most detailed LOD holds a mesh, so check PlaceFlag's result
	// before passing it here.
	Varen::TMesh* pMesh = a_pFlag->GetModelInstance()->GetModel()->GetLOD(0).GetMesh(0);
	return Varen::TObject::DynamicCast<ASkinMaterialHAL>(pMesh->GetMaterial());
}

int CountMagentaPixels(Varen::TRenderDX11* a_pRender)
{
	D3D11::ID3D11Texture2D* pBackBuffer = a_pRender->GetBackBuffer();
	D3D11::D3D11_TEXTURE2D_DESC oDesc;
	pBackBuffer->GetDesc(&oDesc);
	oDesc.Usage = D3D11::D3D11_USAGE_STAGING;
	oDesc.BindFlags = 0;
	oDesc.CPUAccessFlags = D3D11::D3D11_CPU_ACCESS_READ;
	oDesc.SampleDesc.Count = 1;
	D3D11::ID3D11Texture2D* pStaging = nullptr;
	// Returns -1 when the staging texture cannot be made; a failed map leaves the count at 0.
	if (FAILED(a_pRender->GetDevice()->CreateTexture2D(&oDesc, nullptr, &pStaging))) return -1;
	D3D11::ID3D11DeviceContext* pContext = a_pRender->GetDeviceContext();
	pContext->CopyResource(pStaging, pBackBuffer);
	int iCount = 0;
	D3D11::D3D11_MAPPED_SUBRESOURCE oMapped;
	if (SUCCEEDED(pContext->Map(pStaging, 0, D3D11::D3D11_MAP_READ, 0, &oMapped))) {
		for (TUINT32 y = 0; y < oDesc.Height; y++) {
			const TUINT8* pRow = static_cast<const TUINT8*>(oMapped.pData) + size_t(y) * oMapped.RowPitch;
			// Red and blue share one threshold, so the test holds for RGBA and BGRA alike without
			// a swap.
			for (TUINT32 x = 0; x < oDesc.Width; x++)
				iCount += pRow[4 * x] > 200 && pRow[4 * x + 1] < 60 && pRow[4 * x + 2] > 200;
		}
		pContext->Unmap(pStaging, 0);
	}
	pStaging->Release();
	return iCount;
}
std::vector<std::string> LogLines::At(TINT a_iLevel) const
{
	return Messages(a_iLevel);
}

std::vector<std::string> LogLines::Starting(TINT a_iLevel, const char* a_szPrefix) const
{
	std::vector<std::string> vecLines = At(a_iLevel);
	// rfind from position 0 can match only at the start of the line, which makes this a prefix
	// test.
	std::erase_if(vecLines, [&](const std::string& a_rLine) { return a_rLine.rfind(a_szPrefix, 0) != 0; });
	return vecLines;
}

// An unreadable frame has zero size, so it gives a count of 0, the same as a frame with no match.
PixelPatch FindPixelsNear(Varen::TRenderDX11* a_pRender, TUINT32 a_uiColour, int a_iTolerance)
{
	const Frame oFrame = ReadFrame(a_pRender);
	PixelPatch oPatch;
	double fX = 0.0, fY = 0.0;
	for (TUINT32 y = 0; y < oFrame.m_uiHeight; y++) {
		for (TUINT32 x = 0; x < oFrame.m_uiWidth; x++) {
			const TUINT32 uiPixel = oFrame.m_vecPixels[size_t(y) * oFrame.m_uiWidth + x];
			bool bNear = true;
			for (int c = 0; c < 3; c++)
				bNear = bNear && std::abs(int((uiPixel >> (8 * c)) & 0xFF) - int((a_uiColour >> (8 * c)) & 0xFF)) <= a_iTolerance;
			if (!bNear) continue;
			oPatch.m_iCount++;
			fX += x;
			fY += y;
		}
	}
	// Guards the division when nothing matched. Matches at (10, 4) and (12, 6) give a mean of (11,
	// 5).
	if (oPatch.m_iCount > 0) {
		oPatch.m_fX = float(fX / oPatch.m_iCount);
		oPatch.m_fY = float(fY / oPatch.m_iCount);
	}
	return oPatch;
}

bool StageFramesUntil(const std::function<bool()>& a_fnFrame, int a_iFrames, const std::function<bool()>& a_fnDone)
{
	// The condition is tested before each frame, so one that already holds runs none. It is called
	// again for the return value, so it must give the same answer when asked twice.
	for (int i = 0; i < a_iFrames && !a_fnDone(); ++i)
		if (!a_fnFrame()) return false;
	return a_fnDone();
}

bool TapKey(const std::function<bool()>& a_fnFrame, const std::function<void(TINT, TBOOL)>& a_fnKey, const char* a_szKey)
{
	const TINT iCode = AInputMap::FindCodeByName(a_szKey);
	a_fnKey(iCode, TTRUE);
	const bool bFrame = a_fnFrame();
	// The release is sent even when the first frame failed, so the key is not left held. The
	// second frame, which sees the release, then does not run.
	a_fnKey(iCode, TFALSE);
	return bFrame && a_fnFrame();
}

std::string ActiveSceneState()
{
	const Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	const Varen::TXUIScene* pActive = pXUI->GetActiveScene();
	// Builds text such as "active none, a press pending".
	std::string str = "active ";
	str += pActive != nullptr ? pActive->GetClass()->GetName() : "none";
	str += pXUI->GetTransToScene() != nullptr ? ", a transition to" : "";
	str += pXUI->IsPressPending() ? ", a press pending" : "";
	return str;
}

StageSaveFolder::StageSaveFolder(const char* a_szFolder)
{
	// The first entry takes the program name's place, and the count passed must match the array.
	const TCHAR* aszArgs[] = {"gobbix", "-devsavedir", a_szFolder};
	SteamManager::ReadCommandLine(3, aszArgs);
}

// Reads a command line without the switch instead of restoring a saved value; no earlier folder is
// remembered here.
StageSaveFolder::~StageSaveFolder()
{
	const TCHAR* aszArgs[] = {"gobbix"};
	SteamManager::ReadCommandLine(1, aszArgs);
}

} // namespace SampleLevel
} // namespace VarenTest
