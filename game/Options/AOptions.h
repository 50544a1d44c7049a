#pragma once
// The player's options: a view of the 28-byte options record inside the live save buffer.
// Options are global to the save file, not per profile. Apply hands the volumes to the sound
// categories and the music, and the camera speed and inversion to the follow camera.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TObject.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString8.h"
#include "game/MemoryCard/EnSaveData.h"

class AOptions : public Varen::TObject, public Varen::TSingleton<AOptions>
{
	TDECLARE_CLASS(AOptions, Varen::TObject)

public:
	// The record as stored in the save file at image offset 3180.
	typedef EnSaveData::OptionsData OptionsData;

	static constexpr TUINT32 OPTIONS_MAXSIZE = EnSaveData::OPTIONS_MAXSIZE;

	enum : TUINT32
	{
		OPTIONFLAG_INVERTCAMERA = EnSaveData::OPTIONSFLAG_InvertCamera,
		OPTIONFLAG_SHOWHINTS = EnSaveData::OPTIONSFLAG_ShowHints,
	};

	// Bits of the change marker.
	enum : TUINT32
	{
		CHANGED_VOLUME = 0x1,
		CHANGED_SCREENSIZE = 0x2,
		CHANGED_ALL = 0xFFFFFFFFu,
	};

	static constexpr TINT32 MAX_VOLUME = 10;

	// Binds the options record of the application's save buffer.
	AOptions();
	// Binds a record that outlives the object.
	explicit AOptions(OptionsData* a_pData);

	// Volumes (when changed or forced), then the follow camera's speed and inversion; clears
	// the change marker. Returns true.
	virtual TBOOL Apply(TBOOL a_bForce);
	// A negative volume (0..1) means the stored one.
	void ApplyVolumes(TBOOL a_bForce, TFLOAT a_fEffects, TFLOAT a_fMusic);

	// 0.0..1.0 for stored volumes in range.
	TFLOAT GetSfxVolume() const { return TFLOAT(m_pData->m_iSfxVolume) / MAX_VOLUME; }
	TFLOAT GetMusicVolume() const { return TFLOAT(m_pData->m_iMusicVolume) / MAX_VOLUME; }
	void SetSfxVolume(TINT32 a_iVolume) { Store(m_pData->m_iSfxVolume, a_iVolume, CHANGED_VOLUME); }
	void SetMusicVolume(TINT32 a_iVolume) { Store(m_pData->m_iMusicVolume, a_iVolume, CHANGED_VOLUME); }
	void SetReserved(TINT32 a_iValue) { Store(m_pData->m_iReserved, a_iValue, CHANGED_VOLUME); }
	void SetScreenWidth(TINT32 a_iWidth) { Store(m_pData->m_iScreenWidth, a_iWidth, CHANGED_SCREENSIZE); }
	void SetScreenHeight(TINT32 a_iHeight) { Store(m_pData->m_iScreenHeight, a_iHeight, CHANGED_SCREENSIZE); }
	// "<width>x<height>".
	Varen::TString8 GetScreenModeText() const;

	TFLOAT GetCameraSpeed() const { return m_pData->m_fCameraSpeed; }
	// Stored clamped into 0.5..1.0, so that the record never needs changing after the save
	// file's checksum has been taken.
	void SetCameraSpeed(TFLOAT a_fSpeed);
	TBOOL IsCameraInverted() const { return (m_pData->m_uiFlags & OPTIONFLAG_INVERTCAMERA) != 0; }
	void SetCameraInverted(TBOOL a_bInverted) { SetFlag(OPTIONFLAG_INVERTCAMERA, a_bInverted); }
	TBOOL AreHintsShown() const { return (m_pData->m_uiFlags & OPTIONFLAG_SHOWHINTS) != 0; }
	void SetHintsShown(TBOOL a_bShown) { SetFlag(OPTIONFLAG_SHOWHINTS, a_bShown); }

	// Copies the record out; nothing when the buffer is smaller than the record.
	void CopyTo(void* a_pBuffer, TUINT32 a_uiMaxSize) const;
	// Copies a whole record in (nothing for another size) and marks everything changed.
	void CopyFrom(const void* a_pRecord, TUINT32 a_uiSize);

	TUINT32 GetChangedMarker() const { return m_uiChanged; }

private:
	void Store(TINT32& a_riField, TINT32 a_iValue, TUINT32 a_uiChangedBit);
	void SetFlag(TUINT32 a_uiFlag, TBOOL a_bSet);

	OptionsData* m_pData;
	TUINT32 m_uiChanged;
};
