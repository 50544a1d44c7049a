/*
 * Gives typed access to an options record that lives elsewhere and pushes its values to the sound
 * system and the follow camera. Setters write straight into the record, and Store also raises a
 * changed bit, which ApplyVolumes tests to skip needless work. Apply sends everything out and
 * clears the bits. The record is neither allocated nor freed here, and the methods use its pointer
 * without a null check, so it must exist for as long as the object is used.
 */
#include "game/Options/AOptions.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "game/App/AApplication.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"

TDEFINE_CLASS(AOptions, TObject);

namespace {

// Sound categories of the options: music, and the three of the effects.
constexpr TINT CATEGORY_MUSIC = 1;
constexpr TINT EFFECT_CATEGORIES[] = {2, 3, 4};

// The options record of the application's save buffer; null before it exists.
EnSaveData::OptionsData* ApplicationOptions()
{
	AApplication* pApplication = AGameStateServices::GetApplication();
	EnSaveData* pSaveData = pApplication != TNULL ? pApplication->GetSaveData() : TNULL;
	return pSaveData != TNULL ? pSaveData->GetOptions() : TNULL;
}

TINT32 ClampVolume(TINT32 a_iVolume)
{
	if (a_iVolume < 0) return 0;
	return a_iVolume > AOptions::MAX_VOLUME ? AOptions::MAX_VOLUME : a_iVolume;
}

} // namespace

AOptions::AOptions() : AOptions(ApplicationOptions()) {}

// All bits start raised, so the first Apply sends the volumes without being forced.
AOptions::AOptions(OptionsData* a_pData) : m_pData(a_pData), m_uiChanged(CHANGED_ALL)
{
	TASSERT(m_pData != TNULL);
}

void AOptions::SetCameraSpeed(TFLOAT a_fSpeed)
{
	// No changed bit is needed, because Apply passes the camera speed on every time.
	m_pData->m_fCameraSpeed = a_fSpeed;
	EnSaveData::ClampCameraSpeed(m_pData);
}

TBOOL AOptions::Apply(TBOOL a_bForce)
{
	ApplyVolumes(a_bForce, -1.0f, -1.0f);
	// The speed is clamped in a copy, so applying leaves the stored speed as it is. The volumes
	// differ: ApplyVolumes writes their clamped values back.
	EnSaveData::OptionsData oClamped = *m_pData;
	EnSaveData::ClampCameraSpeed(&oClamped);
	APlomFollowCamera::SetSpeed(oClamped.m_fCameraSpeed);
	APlomFollowCamera::SetInvert(IsCameraInverted());
	m_uiChanged = 0;
	return TTRUE;
}

void AOptions::ApplyVolumes(TBOOL a_bForce, TFLOAT a_fEffects, TFLOAT a_fMusic)
{
	if (!ASoundInterface::IsInitialised()) return;
	if ((m_uiChanged & CHANGED_VOLUME) == 0 && !a_bForce) return;
	// Clamping comes before the getters below read the record, so a stored volume of -3 is sent as
	// 0.
	m_pData->m_iSfxVolume = ClampVolume(m_pData->m_iSfxVolume);
	m_pData->m_iMusicVolume = ClampVolume(m_pData->m_iMusicVolume);
	// A negative argument stands for the stored option, while 0 is a real volume and silences the
	// group.
	if (a_fEffects < 0.0f) a_fEffects = GetSfxVolume();
	if (a_fMusic < 0.0f) a_fMusic = GetMusicVolume();
	const ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (pLoader != TNULL && pLoader->GetState() == ASoundLoadHelper::UNLOADED) return;

	for (TINT iCategory : EFFECT_CATEGORIES) ASoundInterface::SetCategoryVolume(iCategory, a_fEffects);
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
		pMusic->SetTrackGroupVolume(a_fMusic, AMusicManager::TARGETS_MUSIC);
		pMusic->SetTrackGroupVolume(a_fEffects, AMusicManager::TARGETS_EFFECTS);
		pMusic->ApplyCategoryVolumes();
	}
	ASoundInterface::SetCategoryVolume(CATEGORY_MUSIC, a_fMusic);
}

Varen::TString8 AOptions::GetScreenModeText() const
{
	return Varen::TString8::FromFormat("%dx%d", m_pData->m_iScreenWidth, m_pData->m_iScreenHeight);
}

void AOptions::CopyTo(void* a_pBuffer, TUINT32 a_uiMaxSize) const
{
	TASSERT(OPTIONS_MAXSIZE <= a_uiMaxSize);
	// The copy is all or nothing: a buffer smaller than OPTIONS_MAXSIZE is left untouched.
	if (a_uiMaxSize >= OPTIONS_MAXSIZE) memcpy(a_pBuffer, m_pData, OPTIONS_MAXSIZE);
}

void AOptions::CopyFrom(const void* a_pRecord, TUINT32 a_uiSize)
{
	TASSERT(a_uiSize == OPTIONS_MAXSIZE);
	if (a_uiSize != OPTIONS_MAXSIZE) return;
	memcpy(m_pData, a_pRecord, OPTIONS_MAXSIZE);
	// A loaded record may hold any values. The camera speed is clamped at once, the volumes only
	// when ApplyVolumes next gets to them.
	EnSaveData::ClampCameraSpeed(m_pData);
	m_uiChanged = CHANGED_ALL;
}

void AOptions::Store(TINT32& a_riField, TINT32 a_iValue, TUINT32 a_uiChangedBit)
{
	// Storing an equal value raises no bit, so setting the same volume again does not make the
	// next Apply resend it.
	if (a_riField == a_iValue) return;
	a_riField = a_iValue;
	m_uiChanged |= a_uiChangedBit;
}

void AOptions::SetFlag(TUINT32 a_uiFlag, TBOOL a_bSet)
{
	// Only the bits in a_uiFlag change: clearing 4 in flags of 5 leaves 1.
	if (a_bSet)
		m_pData->m_uiFlags |= a_uiFlag;
	else
		m_pData->m_uiFlags &= ~a_uiFlag;
}
