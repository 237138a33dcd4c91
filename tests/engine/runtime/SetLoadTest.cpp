// Loading sets of libraries: all or nothing, from the library folder when it
// holds the file, with the loader's failure messages.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "platform/Exceptions.h"
#include "tests/engine/support/EngineTestEnvironment.h"

namespace {

// The player's set plus avDevice; TearDown unloads this whole set, so what one test loads does not
// reach the next.
const TLibraries AllLibraries = PlayerLibraries + TLibraries{avDevice};

// Reads all of /proc/self/maps and looks for the text anywhere in it, so a full path or just part
// of a library's name shows whether any mapping of that file is still in the process.
bool Mapped(const std::string& text)
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream content;
    content << maps.rdbuf();
    return content.str().find(text) != std::string::npos;
}

class SetLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KeepLibgompResident(); }
    // The library path and the per-library file names are reset along with the loads. The file
    // names are set through a static call, so they would otherwise outlive this fixture's loader.
    void TearDown() override
    {
        loader.Unload(AllLibraries);
        loader.SetLibraryPath("");
        for (int library = 0; library < LibraryCount; ++library)
            TFFmpegLoader::SetLibraryFileName(TLibrary(library), "");
    }
    TFFmpegLoader loader;
};

}  // namespace

TEST_F(SetLoad, MissingExportFailsWithExactMessageAndUnloadsOnlyWhatThisCallLoaded)
{
    // avutil is in use by an earlier load; swresample and swscale are new.
    ASSERT_TRUE(loader.Load(avUtil)) << loader.LastErrMsg();
    loader.SetLibraryPath(FAKE_MISSING_EXPORT_DIR);

    // The failing call must leave avutil loaded, because the earlier Load holds it. It must undo
    // swresample and swscale, which this call loaded itself.
    EXPECT_FALSE(loader.Load({avUtil, swResample, swScale}));

    const std::string fake = FAKE_MISSING_EXPORT_DIR "/libswscale.so.6";
    // The text after "error: " is the dynamic loader's own message for the missing symbol, and it
    // carries the file's full path.
    EXPECT_EQ(loader.LastErrMsg(), "Load function sws_scale@libswscale.so.6 error: " + fake +
                                       ": undefined symbol: sws_scale");
    EXPECT_TRUE(loader.Loaded(avUtil));
    EXPECT_NE(ffapi::av_malloc, nullptr);
    EXPECT_FALSE(loader.Loaded(swResample));
    EXPECT_FALSE(loader.Loaded(swScale));
    // Bound before the failure, cleared with it.
    EXPECT_EQ(ffapi::sws_getContext, nullptr);
    EXPECT_EQ(ffapi::swr_alloc, nullptr);
    EXPECT_FALSE(Mapped(fake));
    EXPECT_FALSE(Mapped("libswresample"));

    // Nothing of the stand-in lingers: the system's library loads by soname.
    loader.SetLibraryPath("");
    EXPECT_TRUE(loader.Load({avUtil, swResample, swScale})) << loader.LastErrMsg();
    EXPECT_NE(ffapi::sws_scale, nullptr);
}

TEST_F(SetLoad, LibraryFromTheFolderWithWrongMajorVersionIsRefused)
{
    loader.SetLibraryPath(FAKE_WRONG_VERSION_DIR);

    EXPECT_FALSE(loader.Load({avUtil, swScale}));

    const std::string fake = FAKE_WRONG_VERSION_DIR "/libswscale.so.6";
    // A file taken from the folder has its major version checked. On a mismatch the whole set
    // fails, and avutil, loaded by the same call, is not left loaded.
    EXPECT_EQ(loader.LastErrMsg(), "Load library " + fake + " error: version 5 found, 6 expected");
    EXPECT_FALSE(loader.Loaded(avUtil));
    EXPECT_FALSE(loader.Loaded(swScale));
    EXPECT_EQ(ffapi::sws_scale, nullptr);
    EXPECT_EQ(ffapi::av_malloc, nullptr);
    EXPECT_FALSE(Mapped(fake));
}

TEST_F(SetLoad, MissingLibraryNamesTheFolderAndFile)
{
    struct Case {
        const char* libraryPath;
        const char* shown;
    } cases[] = {
        {"", "libmorvik-absent.so.1"},
        {"/nonexistent/LibAV", "/nonexistent/LibAV/libmorvik-absent.so.1"},
        {"/nonexistent/LibAV/", "/nonexistent/LibAV/libmorvik-absent.so.1"},
    };
    // The static override gives swScale a file name that no folder or system path holds, so
    // loading ProberLibraries fails at that file.
    TFFmpegLoader::SetLibraryFileName(swScale, "libmorvik-absent.so.1");
    for (const Case& c : cases) {
        loader.SetLibraryPath(c.libraryPath);
        EXPECT_FALSE(loader.Load(ProberLibraries));
        // The shown name joins folder and file with a single slash whether or not the path ends in
        // one, and is the bare file when the path is empty.
        EXPECT_EQ(loader.LastErrMsg(),
                  std::string("Load library ") + c.shown +
                      " error: libmorvik-absent.so.1: cannot open shared object file: No such "
                      "file or directory");
        EXPECT_FALSE(loader.Loaded(avUtil)) << c.libraryPath;
        EXPECT_FALSE(loader.Loaded(swResample)) << c.libraryPath;
    }
}

TEST_F(SetLoad, LastErrMsgSurvivesLaterSuccess)
{
    TFFmpegLoader::SetLibraryFileName(swScale, "libmorvik-absent.so.1");
    // A failed Load sets LastErrMsg, and a later successful Load leaves it unchanged, so it is
    // only meaningful right after a failure.
    EXPECT_FALSE(loader.Load(swScale));
    const std::string failure = loader.LastErrMsg();
    EXPECT_TRUE(loader.Load(avUtil));
    EXPECT_EQ(loader.LastErrMsg(), failure);
}

TEST_F(SetLoad, EmptySetIsAProgrammingError)
{
    EXPECT_THROW(loader.Load(TLibraries{}), EAssertionFailed);
    EXPECT_THROW(loader.Loaded(TLibraries{}), EAssertionFailed);
    EXPECT_THROW(loader.Unload(TLibraries{}), EAssertionFailed);
}

TEST_F(SetLoad, BindingMessagesNameTheEntryAndTheLibrary)
{
    ASSERT_TRUE(loader.Load(avUtil));
    // RTLD_NOLOAD returns a handle only when the library is already in the process, which also
    // confirms the earlier Load. The dlclose at the end drops just the reference taken here.
    void* handle = dlopen("libavutil.so.57", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    void (*proc)() = nullptr;
    int* variable = nullptr;
    try {
        BindFunction("libavutil.so.57", handle, "morvik_absent", false, proc);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Load function morvik_absent@libavutil.so.57 error: ", 0),
            0u)
            << e.what();
    }
    try {
        BindVariable("libavutil.so.57", handle, "morvik_absent", false, variable);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Load variable morvik_absent@libavutil.so.57 error: ", 0),
            0u)
            << e.what();
    }
    // With the optional flag true, a missing entry throws nothing and sets the pointer to null,
    // overwriting the non-null value put in first.
    proc = reinterpret_cast<void (*)()>(1);
    BindFunction("libavutil.so.57", handle, "morvik_absent", true, proc);
    EXPECT_EQ(proc, nullptr);
    dlclose(handle);
}

TEST_F(SetLoad, LibraryFromTheFolderTakesItsCompanionFromThereToo)
{
    const std::string folder = FAKE_WITH_POSTPROC_DIR;
    loader.SetLibraryPath(folder);
    ASSERT_TRUE(loader.Load(avFilter)) << loader.LastErrMsg();
    EXPECT_TRUE(Mapped(folder + "/libavfilter.so.8"));
    EXPECT_TRUE(Mapped(folder + "/libpostproc.so.56"));
    // The trailing dot matches only a file name that continues past the major version, which the
    // folder's libpostproc.so.56 does not.
    EXPECT_FALSE(Mapped("/libpostproc.so.56.")) << "the system's libpostproc was taken";

    loader.Unload(avFilter);
    // Unloading avfilter takes its companion out too: nothing under the folder is mapped
    // afterwards.
    EXPECT_FALSE(Mapped(folder));
}
