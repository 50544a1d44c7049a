#pragma once
// The engine's abstract renderer: lifecycle flags, display parameters, system resources,
// light matrices, the transform stack, the adapter list, the frame counter, the render
// resource tree, the parameter table and the render contexts. The platform renderer supplies
// device, display, presentation and its kind of render context and calls the base parts below.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Render/TRenderAdapter.h"
#include "engine/Render/TResourceTree.h"
#include "engine/Varen/TNodeList.h"
#include "engine/Varen/TObject.h"
#include "engine/Varen/TRefCounted.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class T2ResourceManager;
class TClass;
class TKeyframeLibraryManager;
class TModelManager;
class TRenderContext;
class TRenderParamTable;
class TResource;

class TRender : public TObject, public TSingleton<TRender>, public TRefCounted
{
	TDECLARE_CLASS(TRender, TObject)

public:
	enum DEPTHSTENCILFORMAT : TINT
	{
		DEPTHSTENCILFORMAT_D16_S0,
		DEPTHSTENCILFORMAT_D15_S1,
		DEPTHSTENCILFORMAT_D24_S0,
		DEPTHSTENCILFORMAT_D24_S8,
		DEPTHSTENCILFORMAT_D32_S0,
		DEPTHSTENCILFORMAT_NUMOF,
	};

	enum SYSRESOURCE : TUINT32
	{
		SYSRESOURCE_VFACTORIES = 0,
		SYSRESOURCE_VFSYSVNDUV1 = 1,
		SYSRESOURCE_VFSKIN = 2,
		SYSRESOURCE_VFWORLD = 6,
		SYSRESOURCE_IFACTORIES = 9,
		SYSRESOURCE_IFSYS = 10,
		SYSRESOURCE_NUMOF = 12,
	};

	enum ASPECT : TINT32
	{
		ASPECT_4X3 = 0,
		ASPECT_16X9 = 1,
	};

	enum : TINT
	{
		TRANSFORM_STACK_SIZE = 20,
		RESOURCE_MANAGER_SIZE = 6000,
	};

	struct DisplayParams
	{
		TINT32 m_iWidth;
		TINT32 m_iHeight;
		// 16 or 32.
		TUINT32 m_uiColourDepth;
		// A DEPTHSTENCILFORMAT.
		TUINT32 m_uiDepthStencilFormat;
		TBOOL m_bWindowed;
		TBOOL m_bExclusiveFullscreen;
		TUINT32 m_uiMultisampleCount;
	};

	// Told when the display goes away.
	class DisplayDestroyListener
	{
	public:
		virtual ~DisplayDestroyListener() = default;
		virtual void OnDisplayDestroyed(TRender* a_pRender) = 0;
	};

	// Makes the parameter table, and the keyframe library manager, the resource manager and the
	// model manager where none exists yet.
	TRender();
	// Deletes the parameter table, the managers it made, then the resource tree with every
	// resource still in it and the adapter list with every adapter, mode and device record.
	~TRender() override;

	// The base parts assert the lifecycle order; the platform renderer calls them first.
	virtual TBOOL CreateDisplay(const DisplayParams& a_rParams) = 0;
	virtual TBOOL DestroyDisplay();
	// a_fDeltaTime is not used by the base: it deletes the resources that died last frame.
	virtual void Update(TFLOAT a_fDeltaTime);
	virtual TBOOL BeginScene();
	virtual TBOOL EndScene();
	virtual TINT Reserved() = 0;
	virtual DisplayParams* GetCurrentDisplayParams() = 0;
	// Makes the main render context, which is also the current one; false when it cannot.
	virtual TBOOL Create();
	virtual TBOOL Destroy();
	// Writes the adapters, modes and devices to "TRender.txt".
	virtual void DumpStats();
	virtual void GetScreenValue(TVector2& a_rvValue) const;
	virtual void SetScreenValue(const TVector2& a_rvValue);
	virtual void SetLightDirectionMatrix(const TMatrix44& a_rMatrix);
	virtual void SetLightColourMatrix(const TMatrix44& a_rMatrix);
	virtual TBOOL CreateSystemResources();
	virtual void DestroyAllResources();

	TBOOL IsCreated() const { return m_bCreated; }
	TBOOL IsDisplayCreated() const { return m_bDisplayCreated; }
	TBOOL IsInScene() const { return m_bInScene; }

	TRenderContext* GetCurrentRenderContext() const { return m_pCurrentRenderContext; }
	// Returns the previous context; the renderer neither owns nor checks the new one.
	TRenderContext* SetCurrentRenderContext(TRenderContext* a_pContext);
	TRenderParamTable* GetParamTable() const { return m_pParamTable; }
	// The manager in use: the renderer's own, or one that existed before the renderer.
	TKeyframeLibraryManager* GetKeyframeLibraryManager() const;

	TResource* GetSystemResource(TUINT32 a_eResource) const;
	void SetSystemResource(TResource* a_pResource, TUINT32 a_eResource);

	// Height × aspect / width for the current display: 1.0 for 1280 × 720 in 16:9 mode.
	TFLOAT GetPixelAspect();
	TINT32 GetAspectMode() const { return m_eAspectMode; }
	void SetAspectMode(TINT32 a_eMode) { m_eAspectMode = a_eMode; }

	// Flushes every order table in ascending order (TOrderTable keeps the list); reported
	// outside a scene.
	void FlushOrderTables();

	// The first hardware device of a mode matching the parameters, or null.
	TRenderAdapter::Mode::Device* FindMode(const DisplayParams& a_rParams);
	static TINT GetDepthStencilFormatIndex(TINT a_iDepthBits, TINT a_iStencilBits);
	static const TCHAR* GetDepthStencilFormatName(TINT a_iIndex);

	TNodeList<TRenderAdapter>& GetAdapterList() { return m_oAdapterList; }
	TUINT32 GetFrameCount() const { return m_uiFrameCount; }
	TMatrix44& GetLightDirectionMatrix() { return m_oLightDirection; }
	TMatrix44& GetLightColourMatrix() { return m_oLightColour; }
	void SetAutoCreateSystemResources(TBOOL a_bCreate) { m_bCreateSystemResources = a_bCreate; }
	TBOOL GetAutoCreateSystemResources() const { return m_bCreateSystemResources; }
	void SetDisplayDestroyListener(DisplayDestroyListener* a_pListener) { m_pDisplayDestroyListener = a_pListener; }

	// The transform stack: TRANSFORM_STACK_SIZE matrices, one identity after every BeginScene.
	// A push past the top or a pop of the last matrix is reported and refused.
	TMatrix44& PushTransform(const TMatrix44& a_rMatrix);
	void PopTransform();
	TMatrix44& GetTransform() { return m_aTransforms[m_iTransformTop]; }
	TINT GetTransformDepth() const { return m_iTransformTop + 1; }

	// The resource tree's operations, on this renderer's tree.
	TResource* CreateResource(const TClass* a_pClass, const TCHAR* a_szName, TResource* a_pParent)
	{
		return m_oResourceTree.CreateResource(a_pClass, a_szName, a_pParent);
	}
	TResource* CreateResourceInPlace(const TClass* a_pClass, void* a_pMemory, const TCHAR* a_szName,
	                                 TResource* a_pParent)
	{
		return m_oResourceTree.CreateResourceInPlace(a_pClass, a_pMemory, a_szName, a_pParent);
	}
	void DestroyResource(TResource* a_pResource) { m_oResourceTree.DestroyResource(a_pResource); }
	void DestroyResourcesOfClass(const TClass* a_pClass, TResource* a_pFirst)
	{
		m_oResourceTree.DestroyResourcesOfClass(a_pClass, a_pFirst);
	}
	void FlushDyingResources() { m_oResourceTree.FlushDyingResources(); }
	void MoveResourceToBack(TResource* a_pResource) { m_oResourceTree.MoveResourceToBack(a_pResource); }
	TResourceTree& GetResourceTree() { return m_oResourceTree; }

protected:
	// A new render context of the platform's kind for this renderer, or null.
	virtual TRenderContext* CreateRenderContext() = 0;
	void ResetTransformStack();

	TBOOL m_bCreateSystemResources;
	TBOOL m_bInScene;
	TBOOL m_bCreated;
	TBOOL m_bDisplayCreated;
	TVector2 m_vScreenValue;
	TINT32 m_eAspectMode;
	TRenderContext* m_pCurrentRenderContext;
	TRenderContext* m_pMainRenderContext;
	TResource* m_aSysResources[SYSRESOURCE_NUMOF];
	TMatrix44 m_oLightDirection;
	TMatrix44 m_oLightColour;
	DisplayDestroyListener* m_pDisplayDestroyListener;
	TRenderParamTable* m_pParamTable;
	TNodeList<TRenderAdapter> m_oAdapterList;
	// Numbers its resources from 1 and keeps the dying-resources flag.
	TResourceTree m_oResourceTree;
	TUINT32 m_uiFrameCount;
	TINT32 m_iTransformTop;
	TMatrix44 m_aTransforms[TRANSFORM_STACK_SIZE];
	// Set when this renderer made the manager and so deletes it.
	TKeyframeLibraryManager* m_pOwnedKeyframeLibraryManager;
	T2ResourceManager* m_pOwnedResourceManager;
	TModelManager* m_pOwnedModelManager;
};

} // namespace Varen
