// A task of the conversion component: the transcoder with its probers and the
// stored copies of its option records.

#include "engine/component/FFmpegVCL.h"

#include "engine/runtime/EngineStartup.h"

namespace {

// Slot AIndex of a per-file table, or an assertion failure outside the table.
template <class T>
std::unique_ptr<T>& Slot(std::vector<std::unique_ptr<T>>& ATable, int AIndex)
{
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= ATable.size())
        throw EAssertionFailed("Assertion failure");
    return ATable[AIndex];
}

template <class T>
void ResetSlot(std::vector<std::unique_ptr<T>>& ATable, int AIndex)
{
    if (auto& slot = Slot(ATable, AIndex))
        *slot = T{};
}

}  // namespace

TFFmpeg::TFFmpeg(int AMaxFiles)
    : TCustomFFmpeg(AMaxFiles), FAVProbes(static_cast<size_t>(MaxFiles())),
      FInputOptions(static_cast<size_t>(MaxFiles())),
      FOutputOptions(static_cast<size_t>(MaxFiles()))
{}

TFFmpeg::~TFFmpeg()
{
    // The job ends first: its worker may still report through this object.
    EndJob();
    // The probers only borrow the inputs' contexts: unbind before they close.
    for (auto& probe : FAVProbes)
        if (probe && probe->FileHandle()) {
            try {
                probe->CloseFile();
            } catch (const std::exception&) {
                // Only a library unloaded meanwhile refuses; the handle is
                // dropped either way.
            }
        }
}

TAVProbe& TFFmpeg::GetAVProbe(int AFileIndex)
{
    auto& slot = Slot(FAVProbes, AFileIndex);
    if (!slot)
        slot = std::make_unique<TAVProbe>();
    return *slot;
}

void TFFmpeg::SetInputOptions(int AFileIndex, const TInputOptions& AOptions)
{
    Slot(FInputOptions, AFileIndex) = std::make_unique<TInputOptions>(AOptions);
}

void TFFmpeg::SetOutputOptions(int AFileIndex, const TOutputOptions& AOptions)
{
    Slot(FOutputOptions, AFileIndex) = std::make_unique<TOutputOptions>(AOptions);
}

namespace {

template <class T>
const T* StoredAt(const std::vector<std::unique_ptr<T>>& ATable, int AIndex)
{
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= ATable.size())
        return nullptr;
    return ATable[AIndex].get();
}

}  // namespace

const TInputOptions* TFFmpeg::InputOptions(int AFileIndex) const
{
    return StoredAt(FInputOptions, AFileIndex);
}

const TOutputOptions* TFFmpeg::OutputOptions(int AFileIndex) const
{
    return StoredAt(FOutputOptions, AFileIndex);
}

TAVProbe* TFFmpeg::FindAVProbe(int AFileIndex) const
{
    return const_cast<TAVProbe*>(StoredAt(FAVProbes, AFileIndex));
}

void TFFmpeg::ResetInputOptions(int AFileIndex)
{
    ResetSlot(FInputOptions, AFileIndex);
}

void TFFmpeg::ResetOutputOptions(int AFileIndex)
{
    ResetSlot(FOutputOptions, AFileIndex);
}

void TFFmpeg::SetPostHooksLocked(TPostHooks AHooks)
{
    {
        std::lock_guard lock(PostHookLock());
        FPostHooks = AHooks;
    }
    ApplyPostHooksToRunningJob(AHooks);
}

void TFFmpeg::SwitchPostHook(TPostHook AHook, bool AOn)
{
    TPostHooks hooks;
    {
        std::lock_guard lock(PostHookLock());
        if (AOn)
            FPostHooks |= PostHookBit(AHook);
        else
            FPostHooks &= static_cast<TPostHooks>(~PostHookBit(AHook));
        hooks = FPostHooks;
    }
    ApplyPostHooksToRunningJob(hooks);
}

void TFFmpeg::ApplyPostHooksToRunningJob(TPostHooks AHooks)
{
    // A running job's picture stage keeps its own set: a switch mid-run
    // (preview turned off, say) must reach it. The stage frees a preview
    // window only after it has let go of the lock.
    FPostHookStage.SetPostHooksLocked(AHooks & ShownPostHooks);
}

TPostHooks TFFmpeg::PostHooks() const
{
    std::lock_guard lock(PostHookLock());
    return FPostHooks;
}

bool TFFmpeg::OpenTaskInput(const std::string& AFileName)
{
    const int index = nb_input_files();
    if (!OpenInputFile(AFileName))
        return false;
    FInputNames.push_back(AFileName);
    // A fake input has no context to describe.
    if (AVFormatContext* context = Finput_files[index].Context) {
        GetAVProbe(index).SetFileHandle(context);
        // A waiting task holds no file: its job opens it again.
        CloseInputUntilStart(index);
    }
    return true;
}

void TFFmpeg::HoldStream(TAVStream& AStream)
{
    FStreamRegistrations.push_back(std::make_unique<TAVStreamRegistration>(AStream));
}

void TFFmpeg::BeforeInputClose(int AFileIndex)
{
    if (TAVProbe* probe = FindAVProbe(AFileIndex))
        probe->ReleaseFileHandle();
}

bool TFFmpeg::OpenTaskOutput(const std::string& AFileName, bool AJoin)
{
    if (!OpenOutputFile(AFileName, AJoin))
        return false;
    FOutputNames.push_back(AFileName);
    return true;
}
