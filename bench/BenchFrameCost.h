#pragma once
// The CPU cost of a frame of the booted game, split between the program and the GL driver.
//
// - Main-thread CPU: the thread's CPU clock (CLOCK_THREAD_CPUTIME_ID) read before the frame, at
//   the renderer's frame event (update before it, render after it) and after the frame.
// - The driver's share of it: every GL entry point the device layer calls (its GL:: table) and
//   the window's swap (SDL_GL_SwapWindow, which the program using this header interposes with
//   FRAME_COST_SWAP_INTERPOSER) raise a flag while the driver runs; a perf software clock on the
//   main thread's CPU time raises SIGTRAP every SAMPLE_PERIOD_NS of it, and each sample counts
//   as the program's or the driver's, in the update or the render. Clocked and sampled frames
//   alternate, so that the samples' own cost does not reach the clocked totals.
// - The driver's rasteriser threads: the CPU clocks of the process's threads named "llvmpipe-*".

#include <dirent.h>
#include <dlfcn.h>
#include <linux/perf_event.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchSampleGame.h"
#include "engine/Varen/TEvent.h"
#include "game/Render/ARenderer.h"
#include "platform/d3d11/GLApi.h"

struct SDL_Window;

namespace BenchFrameCost {

constexpr long SAMPLE_PERIOD_NS = 500000;
// si_code of a signal raised by a perf event's sigtrap.
constexpr int SI_CODE_PERF = 6;

inline double ThreadCpuMs()
{
	timespec oTime;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &oTime);
	return double(oTime.tv_sec) * 1e3 + double(oTime.tv_nsec) * 1e-6;
}

// Non-zero while the main thread is inside the driver; the frame's phase (0 update, 1 render).
inline volatile sig_atomic_t s_iInDriver = 0;
inline volatile sig_atomic_t s_iPhase = 0;

struct DriverScope
{
	DriverScope() { s_iInDriver = s_iInDriver + 1; }
	~DriverScope() { s_iInDriver = s_iInDriver - 1; }
	DriverScope(const DriverScope&) = delete;
	DriverScope& operator=(const DriverScope&) = delete;
};

// One GL entry point of the table, called through a scope.
template <auto* ENTRY, class F>
struct DriverEntry;
template <auto* ENTRY, class R, class... A>
struct DriverEntry<ENTRY, R (*)(A...)>
{
	static inline R (*s_fnDriver)(A...) = nullptr;
	static R Call(A... a_args)
	{
		DriverScope oScope;
		return s_fnDriver(a_args...);
	}
	static void Wrap()
	{
		s_fnDriver = *ENTRY;
		*ENTRY = &Call;
	}
	static void Unwrap() { *ENTRY = s_fnDriver; }
};

// The device layer's GL table wrapped for as long as it lives; made after the device.
class DriverEntries
{
public:
	DriverEntries()
	{
#define FRAME_COST_WRAP(TYPE, NAME) DriverEntry<&GL::NAME, TYPE>::Wrap();
		D3D11_GL_FUNCTIONS(FRAME_COST_WRAP)
#undef FRAME_COST_WRAP
	}
	~DriverEntries()
	{
#define FRAME_COST_UNWRAP(TYPE, NAME) DriverEntry<&GL::NAME, TYPE>::Unwrap();
		D3D11_GL_FUNCTIONS(FRAME_COST_UNWRAP)
#undef FRAME_COST_UNWRAP
	}
	DriverEntries(const DriverEntries&) = delete;
	DriverEntries& operator=(const DriverEntries&) = delete;
};

// Samples of the main thread's CPU time by phase and side (0 program, 1 driver).
class Sampler
{
public:
	Sampler()
	{
		struct sigaction oAction = {};
		oAction.sa_sigaction = &OnSample;
		oAction.sa_flags = SA_SIGINFO | SA_RESTART;
		sigemptyset(&oAction.sa_mask);
		if (sigaction(SIGTRAP, &oAction, &m_oPrevious) != 0) return;
		m_bHandler = true;
		perf_event_attr oAttr = {};
		oAttr.size = sizeof(oAttr);
		oAttr.type = PERF_TYPE_SOFTWARE;
		oAttr.config = PERF_COUNT_SW_TASK_CLOCK;
		oAttr.sample_period = SAMPLE_PERIOD_NS;
		oAttr.sigtrap = 1;
		oAttr.remove_on_exec = 1;
		oAttr.disabled = 1;
		m_iEvent = int(syscall(SYS_perf_event_open, &oAttr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
		// Without the rights to sample the kernel, the user side alone.
		if (m_iEvent < 0) {
			oAttr.exclude_kernel = 1;
			m_iEvent = int(syscall(SYS_perf_event_open, &oAttr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
		}
	}
	~Sampler()
	{
		if (m_iEvent >= 0) close(m_iEvent);
		if (m_bHandler) sigaction(SIGTRAP, &m_oPrevious, nullptr);
	}
	Sampler(const Sampler&) = delete;
	Sampler& operator=(const Sampler&) = delete;

	bool IsOpen() const { return m_iEvent >= 0; }
	void Start() const
	{
		if (IsOpen()) ioctl(m_iEvent, PERF_EVENT_IOC_ENABLE, 0);
	}
	void Stop() const
	{
		if (IsOpen()) ioctl(m_iEvent, PERF_EVENT_IOC_DISABLE, 0);
	}

	static long Count(int a_iPhase, int a_iSide) { return s_aiSamples[a_iPhase][a_iSide]; }
	static void Reset() { std::memset(const_cast<long*>(&s_aiSamples[0][0]), 0, sizeof(s_aiSamples)); }

private:
	static void OnSample(int, siginfo_t* a_pInfo, void*)
	{
		if (a_pInfo->si_code != SI_CODE_PERF) return;
		volatile long& rCount = s_aiSamples[s_iPhase != 0 ? 1 : 0][s_iInDriver != 0 ? 1 : 0];
		rCount = rCount + 1;
	}

	static inline volatile long s_aiSamples[2][2] = {};
	struct sigaction m_oPrevious = {};
	bool m_bHandler = false;
	int m_iEvent = -1;
};

// CPU time of the driver's rasteriser threads, summed, in ms.
inline double RasteriserCpuMs()
{
	double fMs = 0.0;
	DIR* pTasks = opendir("/proc/self/task");
	if (pTasks == nullptr) return 0.0;
	while (const dirent* pEntry = readdir(pTasks)) {
		const long iThread = std::strtol(pEntry->d_name, nullptr, 10);
		if (iThread <= 0) continue;
		char szName[64] = {};
		const std::string strComm = std::string("/proc/self/task/") + pEntry->d_name + "/comm";
		FILE* pComm = std::fopen(strComm.c_str(), "r");
		if (pComm == nullptr) continue;
		const bool bRead = std::fgets(szName, sizeof(szName), pComm) != nullptr;
		std::fclose(pComm);
		if (!bRead || std::strncmp(szName, "llvmpipe", 8) != 0) continue;
		// The CPU clock of another thread of the process: its id in the per-thread clock form.
		const clockid_t iClock = clockid_t((~iThread) * 8 + 6);
		timespec oTime;
		if (clock_gettime(iClock, &oTime) == 0) fMs += double(oTime.tv_sec) * 1e3 + double(oTime.tv_nsec) * 1e-6;
	}
	closedir(pTasks);
	return fMs;
}

// Frames of the game measured: odd frames clocked, even frames sampled. Made once the game is
// booted (the device and the renderer exist).
class FrameMeter
{
public:
	FrameMeter() : m_oListener(ARenderer::GetSingleton()->GetFrameEvent(), this, &OnRender, 0) { Sampler::Reset(); }

	bool CanSample() const { return m_oSampler.IsOpen(); }

	// One frame of the game, clocked or sampled in turn.
	__attribute__((noinline)) void Run(BenchSampleGame::Game& a_rGame)
	{
		if (m_iFrames == 0) m_fRasteriserStart = RasteriserCpuMs();
		const bool bSampled = (m_iFrames++ % 2) == 1 && m_oSampler.IsOpen();
		s_iPhase = 0;
		m_fRenderAt = -1.0;
		const auto oWallStart = std::chrono::steady_clock::now();
		if (bSampled) m_oSampler.Start();
		const double fStart = ThreadCpuMs();
		a_rGame.Frame();
		const double fEnd = ThreadCpuMs();
		if (bSampled) m_oSampler.Stop();
		m_vecWall.push_back(BenchSampleGame::Milliseconds(std::chrono::steady_clock::now() - oWallStart));
		if (bSampled) return;
		const double fRenderAt = m_fRenderAt < 0.0 ? fEnd : m_fRenderAt;
		m_vecUpdate.push_back(fRenderAt - fStart);
		m_vecRender.push_back(fEnd - fRenderAt);
	}

	// The counters, per frame in ms: main-thread CPU ("cpu_ms", its median "cpu_p50_ms"), of it
	// the program's ("ours_ms": "update_ms" + "submit_ms") and the driver's ("driver_ms"), the
	// rasteriser threads' CPU ("raster_ms"), the wall time's median ("wall_p50_ms"); the program's
	// share of a_fGoalMs ("goal"), the samples taken.
	void Report(benchmark::State& a_rState, double a_fGoalMs) const
	{
		const double fUpdate = Mean(m_vecUpdate), fRender = Mean(m_vecRender);
		std::vector<double> vecCpu;
		for (size_t i = 0; i < m_vecUpdate.size(); i++) vecCpu.push_back(m_vecUpdate[i] + m_vecRender[i]);
		const auto DriverShare = [](int a_iPhase) {
			const long iAll = Sampler::Count(a_iPhase, 0) + Sampler::Count(a_iPhase, 1);
			return iAll > 0 ? double(Sampler::Count(a_iPhase, 1)) / double(iAll) : 0.0;
		};
		const double fUpdateDriver = fUpdate * DriverShare(0), fRenderDriver = fRender * DriverShare(1);
		const double fOurs = fUpdate + fRender - fUpdateDriver - fRenderDriver;
		const double fFrames = double(std::max<long>(m_iFrames, 1));
		auto& rCounters = a_rState.counters;
		rCounters["cpu_ms"] = fUpdate + fRender;
		rCounters["cpu_p50_ms"] = Median(vecCpu);
		rCounters["update_ms"] = fUpdate - fUpdateDriver;
		rCounters["submit_ms"] = fRender - fRenderDriver;
		rCounters["ours_ms"] = fOurs;
		rCounters["driver_ms"] = fUpdateDriver + fRenderDriver;
		rCounters["raster_ms"] = (RasteriserCpuMs() - m_fRasteriserStart) / fFrames;
		rCounters["wall_p50_ms"] = Median(m_vecWall);
		rCounters["goal"] = fOurs / a_fGoalMs;
		rCounters["samples"] = double(Sampler::Count(0, 0) + Sampler::Count(0, 1) + Sampler::Count(1, 0) + Sampler::Count(1, 1));
		rCounters["errors"] = BenchSampleGame::QuietLog::Errors();
	}

private:
	static TBOOL OnRender(void* a_pCaller, void*, void*)
	{
		s_iPhase = 1;
		static_cast<FrameMeter*>(a_pCaller)->m_fRenderAt = ThreadCpuMs();
		return TTRUE;
	}

	static double Mean(const std::vector<double>& a_rValues)
	{
		double fSum = 0.0;
		for (double fValue : a_rValues) fSum += fValue;
		return a_rValues.empty() ? 0.0 : fSum / double(a_rValues.size());
	}
	static double Median(std::vector<double> a_vecValues)
	{
		if (a_vecValues.empty()) return 0.0;
		std::nth_element(a_vecValues.begin(), a_vecValues.begin() + a_vecValues.size() / 2, a_vecValues.end());
		return a_vecValues[a_vecValues.size() / 2];
	}

	DriverEntries m_oEntries;
	Sampler m_oSampler;
	Varen::TEventListener m_oListener;
	long m_iFrames = 0;
	double m_fRenderAt = -1.0;
	double m_fRasteriserStart = 0.0;
	std::vector<double> m_vecUpdate, m_vecRender, m_vecWall;
};

} // namespace BenchFrameCost

// The window's swap inside the driver's scope: this definition takes the place of SDL's for the
// program's own calls, and calls SDL's. Written out by one source of the program.
#define FRAME_COST_SWAP_INTERPOSER \
	extern "C" void SDL_GL_SwapWindow(SDL_Window* a_pWindow) \
	{ \
		using Swap = void (*)(SDL_Window*); \
		static const Swap s_fnSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow")); \
		BenchFrameCost::DriverScope oScope; \
		s_fnSwap(a_pWindow); \
	}
