/*
 * Carries the inputs of one draw as copied values and plain pointers, chained through a link
 * inside the packet itself, so that queuing needs no separate list node.
 */
#pragma once
// One queued draw: the mesh, its material and the state of the moment it was queued. Packets
// come from the order tables' shared pool and live until the next flush.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector3.h"

namespace Varen {

class TMaterial;
class TMesh;
class TSkeletonInstance;

// The packet releases nothing it points to: mesh, material and skeleton must stay alive until it
// has been drawn.
class TRenderPacket
{
public:
	// Leaves the pointers and numbers uninitialised, so whoever queues a packet must set every
	// field that the drawing code will read.
	TRenderPacket() = default;

	// A copy would carry the same next link and so lead into the original's list.
	TRenderPacket(const TRenderPacket&) = delete;
	TRenderPacket& operator=(const TRenderPacket&) = delete;

	TRenderPacket* GetNextPacket() const { return m_pNextPacket; }
	void SetNextPacket(TRenderPacket* a_pPacket) { m_pNextPacket = a_pPacket; }

	TMesh* GetMesh() const { return m_pMesh; }
	void SetMesh(TMesh* a_pMesh) { m_pMesh = a_pMesh; }
	TMaterial* GetMaterial() const { return m_pMaterial; }
	void SetMaterial(TMaterial* a_pMaterial) { m_pMaterial = a_pMaterial; }
	const TMatrix44& GetModelViewMatrix() const { return m_oModelView; }
	// Copied by value, so the caller may reuse its matrix as soon as this returns.
	void SetModelViewMatrix(const TMatrix44& a_rMatrix) { m_oModelView = a_rMatrix; }
	TSkeletonInstance* GetSkeletonInstance() const { return m_pSkeletonInstance; }
	void SetSkeletonInstance(TSkeletonInstance* a_pSkeleton) { m_pSkeletonInstance = a_pSkeleton; }
	const TVector3& GetAmbientColour() const { return m_vAmbientColour; }
	void SetAmbientColour(const TVector3& a_rvColour) { m_vAmbientColour = a_rvColour; }
	const TVector3& GetLightColour() const { return m_vLightColour; }
	void SetLightColour(const TVector3& a_rvColour) { m_vLightColour = a_rvColour; }
	const TVector3& GetLightDirection() const { return m_vLightDirection; }
	void SetLightDirection(const TVector3& a_rvDirection) { m_vLightDirection = a_rvDirection; }
	// Object alpha × 255.
	TUINT8 GetAlpha() const { return m_uiAlpha; }
	void SetAlpha(TUINT8 a_uiAlpha) { m_uiAlpha = a_uiAlpha; }
	// 0..1.
	TFLOAT GetLightTexMag() const { return m_fLightTexMag; }
	void SetLightTexMag(TFLOAT a_fMag) { m_fLightTexMag = a_fMag; }
	// Two values of the world shader's own.
	TUINT32 GetShaderValue(TINT a_iIndex) const { return m_auiShaderValues[a_iIndex & 1]; }
	// Both values are set together, which leaves neither over from an earlier use of the packet.
	void SetShaderValues(TUINT32 a_uiFirst, TUINT32 a_uiSecond)
	{
		m_auiShaderValues[0] = a_uiFirst;
		m_auiShaderValues[1] = a_uiSecond;
	}

private:
	TRenderPacket* m_pNextPacket;
	TMesh* m_pMesh;
	TMatrix44 m_oModelView;
	TSkeletonInstance* m_pSkeletonInstance;
	TMaterial* m_pMaterial;
	TVector3 m_vAmbientColour;
	TVector3 m_vLightColour;
	TVector3 m_vLightDirection;
	TUINT8 m_uiAlpha;
	TFLOAT m_fLightTexMag;
	// GetShaderValue masks its index with 1, so an access stays inside the array: 2 reads the
	// first value, 3 the second.
	TUINT32 m_auiShaderValues[2];
};

} // namespace Varen
