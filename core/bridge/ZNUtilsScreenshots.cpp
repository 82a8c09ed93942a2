// Screenshots: capture into a reusable target, loading from a file, clipping, PNG saves and album saves.
#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/bridge/ZNUtils.h"
#include "core/bridge/ZNUtilsCaptureState.h"
#include "core/bridge/ZNUtilsFetch.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTextureReader.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/AtomicFile.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::Texture2D;

constexpr int DEPTH_BITS = 24;
// Only pictures loaded from an address use this wait; a local file is read directly.
constexpr auto PICTURE_WAIT = std::chrono::seconds(3);
constexpr const char* NO_CAPTURE = "Please use CaptureScreen before call me!";

// Destroys the engine object first, then clears the caller's own pointer, because the parameter is
// a reference. Other holders of the shared pointer keep a texture that is no longer alive, which
// is why WritePng tests Life() and not only null.
void DestroyTexture(std::shared_ptr<Texture2D>& texture) {
    if (texture) engine::Object::Destroy(texture.get());
    texture.reset();
}

// Takes the state's pointer by reference like DestroyTexture, so that the next CaptureScreen sees
// null and makes a new target. Release comes before Destroy, while the object can still be used.
void DestroyTarget(std::shared_ptr<engine::RenderTexture>& target) {
    if (target) {
        target->Release();
        engine::Object::Destroy(target.get());
    }
    target.reset();
}

// The name in what goes into the log line, so that a failed write can be traced to the public
// method that asked for it.
bool WriteBytes(const std::string& path, const std::string& bytes, const char* what) {
    std::string error;
    if (engine::AtomicFile::Write(path, bytes, &error)) return true;
    Log::Error(std::string("ZNUtils ") + what + ": cannot write " + path + ": " + error);
    return false;
}

bool WritePng(const Texture2D* texture, const std::string& path, const char* what) {
    // The null test must stay first, since Life() is called through the pointer. The second test
    // catches a texture that a caller kept after a clip, a release or a change of screen size
    // destroyed it.
    if (!texture || !texture->Life()->alive) {
        Log::Error(std::string("ZNUtils ") + what + ": no texture to save");
        return false;
    }
    return WriteBytes(path, texture->EncodeToPNG(), what);
}

// Copies the bytes as they are, without decoding them, so an animated GIF keeps its frames. The
// whole file is in memory before anything is written.
bool CopyFile(const std::string& from, const std::string& to, const char* what) {
    std::optional<std::string> bytes = engine::AtomicFile::Read(from);
    if (!bytes) {
        Log::Error(std::string("ZNUtils ") + what + ": cannot read " + from);
        return false;
    }
    return WriteBytes(to, *bytes, what);
}

// The temporary folder with the file name, or none (and an error) when the host names no folder: a bare file
// name would land wherever the process happens to run.
std::optional<std::string> InTemporaryFolder(const char* name, const char* what) {
    std::string folder = ZNUtils::GetTemporaryFolderPath();
    if (folder.empty()) {
        Log::Error(std::string("ZNUtils ") + what + ": the host names no temporary folder");
        return std::nullopt;
    }
    // Joined without a separator, so the folder text has to end with one.
    return folder + name;
}

// A new file in the album folder named after the local time; two saves within one second must not replace
// each other, so a taken name gets "_1", "_2"...
std::optional<std::string> NewAlbumFile(const std::string& folderName, const char* extension, const char* what) {
    const std::string folder = ZNUtils::CallAction_Retstr(ZNUtils::ACTION_RETSTR_GET_ALBUM_PATH, folderName);
    if (folder.empty()) {
        Log::Error(std::string("ZNUtils ") + what + ": the host names no album folder for \"" + folderName + "\"");
        return std::nullopt;
    }
    // The stamp is taken once, so all the names tried below share it even if the second changes
    // meanwhile.
    const std::string stamp = ZNUtils::GetSystemYMDHMS();
    std::error_code ec;
    fs::path file = fs::path(folder) / (stamp + extension);
    // If the stamp's plain name and its "_1" name both exist, n = 1 gives "_1", which is taken,
    // and n = 2 gives "_2", which is free and ends the loop. With the error code form, exists()
    // returns false on an error instead of throwing, which also ends the loop.
    for (int n = 1; fs::exists(file, ec); ++n) file = fs::path(folder) / (stamp + "_" + std::to_string(n) + extension);
    return file.string();
}

// Call this after the file has been written, as the three album saves do: the host is given a path
// it may open at once. Both actions are sent whatever the platform.
void TellHostAboutAlbumFile(const std::string& path) {
    ZNUtils::CallAction_Void(ZNUtils::ACTION_VOID_RESCAN_MEDIA_FILE, path);
    ZNUtils::CallAction_Void(ZNUtils::ACTION_IOS_SAVEPHOTO_TO_ALBUM, "");
}

std::shared_ptr<Texture2D> LoadPicture(const std::string& fullPath) {
    std::optional<std::string> bytes;
    std::string error;
    const std::string local = fullPath.rfind("file://", 0) == 0 ? fullPath.substr(7) : fullPath;
    if (ZNUtilsFetch::IsAddress(local)) {
        bytes = ZNUtilsFetch::Now(local, PICTURE_WAIT, &error);
    } else {
        bytes = engine::AtomicFile::Read(local);
        if (!bytes) error = "the file cannot be read";
    }
    auto texture = std::make_shared<Texture2D>();
    if (bytes && texture->LoadImage(*bytes, false, &error)) {
        texture->Apply();
        return texture;
    }
    Log::Error("ZNUtils CaptureScreenFromFile: no picture from " + fullPath + ": " + error);
    return nullptr;
}

} // namespace

// Also used by the watermark job. The format chosen here matters later: ZNUtilsReadTarget makes
// RGB24 textures opaque and leaves the alpha of RGBA32 ones as it was read. Clamping keeps
// filtering at the border from mixing in pixels of the opposite edge.
std::shared_ptr<Texture2D> ZNUtilsNewScreenshot(int width, int height, bool withAlpha) {
    auto texture = std::make_shared<Texture2D>(width, height,
                                               withAlpha ? engine::TextureFormat::RGBA32 : engine::TextureFormat::RGB24);
    texture->wrapMode = engine::TextureWrapMode::Clamp;
    return texture;
}

// Copies the area of the target to the texture's corner (0, 0), so the texture should have the
// size of the area. The target must already be rendered.
void ZNUtilsReadTarget(engine::RenderTexture& target, Texture2D& texture, const engine::Rect& area) {
    engine::RenderTextureReader::ReadPixels(texture, target.buffer(), area, 0, 0);
    if (texture.format() == engine::TextureFormat::RGB24) {
        std::vector<engine::Color32> pixels = texture.GetPixels32();
        // An RGB24 texture stands for a screenshot without transparency, so whatever alpha the
        // camera left in the target is replaced by full opacity.
        for (engine::Color32& p : pixels) p.a = 255;
        texture.SetPixels32(pixels);
    }
    // Comes last, so that the pixels read and the corrected alpha are applied together.
    texture.Apply();
}

// ---- capture ----

std::shared_ptr<Texture2D> ZNUtils::CaptureScreen(bool isTransparent, int cullingMask) {
    engine::Camera* camera = engine::Camera::main();
    // Returns before the shared state is touched, so the previous screenshot stays available.
    if (!camera) {
        Log::Info("ZNUtils CaptureScreen: not found the mainCamera.");
        return nullptr;
    }
    return CaptureScreen(camera, isTransparent, cullingMask);
}

// Renders the camera once into the shared target and reads the pixels back into the shared
// texture. Both are kept for the next call while the screen size stays the same, so a caller that
// holds the returned texture sees its content change with the next capture.
std::shared_ptr<Texture2D> ZNUtils::CaptureScreen(engine::Camera* camera, bool isTransparent, int cullingMask) {
    if (!camera) {
        Log::Error("ZNUtils CaptureScreen: no camera");
        return nullptr;
    }
    ZNUtilsCaptureState& s = CaptureState();
    // SaveLastScreenshot looks at the file name first; left in place, it would make a later save
    // copy the old file instead of this capture.
    s.s_lastCSFromFileName.reset();
    const int width = engine::Screen::width(), height = engine::Screen::height();
    const int previousMask = camera->cullingMask;
    // The value -1 means that the camera keeps its own mask. Any other mask applies to this
    // capture alone and is taken back after the read.
    if (cullingMask != -1) camera->cullingMask = cullingMask;

    // A target of an older screen size would capture only part of the screen, or a stretched one.
    if (s.s_lastCSRender && (s.s_lastCSRender->width() != width || s.s_lastCSRender->height() != height))
        DestroyTarget(s.s_lastCSRender);
    // Null on the first capture, after a release and after a size change. If a 1280 x 720 screen
    // turns to 720 x 1280, the old target was destroyed just above and a new one is made here.
    if (!s.s_lastCSRender) {
        s.s_lastCSRender = std::make_shared<engine::RenderTexture>(width, height, DEPTH_BITS);
        s.s_lastCSRender->Create();
    }
    // Tested apart from the target because a clip changes only the texture. After a 200 x 100 clip
    // on a 1280 x 720 screen the target is kept, but the texture is made anew at full size.
    if (s.s_lastCSTexture && (s.s_lastCSTexture->width() != width || s.s_lastCSTexture->height() != height))
        DestroyTexture(s.s_lastCSTexture);
    if (!s.s_lastCSTexture) s.s_lastCSTexture = ZNUtilsNewScreenshot(width, height, isTransparent);

    // The camera gets its own target back, so a camera that draws into a texture keeps doing so.
    std::shared_ptr<engine::RenderTexture> ownTarget = camera->targetTexture;
    camera->targetTexture = s.s_lastCSRender;
    // Draws into the shared target, so it has to stay between the two assignments and before the
    // read below.
    camera->Render();
    camera->targetTexture = ownTarget;

    ZNUtilsReadTarget(*s.s_lastCSRender, *s.s_lastCSTexture,
                      engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    if (cullingMask != -1) camera->cullingMask = previousMask;
    return s.s_lastCSTexture;
}

// The old screenshot is released before loading, so a failed load leaves nothing to return or
// save. After a success there is a texture but no target, and clipping is refused until
// CaptureScreen runs again.
std::shared_ptr<Texture2D> ZNUtils::CaptureScreenFromFile(const std::string& fullPath) {
    ReleaseLastScreenshot();
    ZNUtilsCaptureState& s = CaptureState();
    std::shared_ptr<Texture2D> picture = LoadPicture(fullPath);
    if (!picture) return nullptr;
    // Set only once the picture has loaded, so a name in the state goes with a texture that came
    // from it.
    s.s_lastCSFromFileName = fullPath;
    s.s_lastCSTexture = std::move(picture);
    return s.s_lastCSTexture;
}

// Cuts from the full target and not from the current texture, so x and y count from the target's
// origin even after an earlier clip. A clip at (100, 50) followed by one at (0, 0) gives the
// target's corner, not the corner of the first clip.
std::shared_ptr<Texture2D> ZNUtils::ClipCaptureScreenTexture(int x, int y, int w, int h, bool isTransparent) {
    ZNUtilsCaptureState& s = CaptureState();
    if (!s.s_lastCSRender || !s.s_lastCSTexture) {
        Log::Error(NO_CAPTURE);
        // After a load from a file this is the loaded picture; with nothing captured it is null.
        return s.s_lastCSTexture;
    }
    // Checked before the old texture is destroyed, so a refused size leaves the current screenshot
    // as it was.
    if (w <= 0 || h <= 0) {
        Log::Error("ZNUtils ClipCaptureScreenTexture: the size " + std::to_string(w) + " x " + std::to_string(h) +
                   " holds no pixels");
        return s.s_lastCSTexture;
    }
    // Textures returned by earlier calls die here; callers must go on with the one returned below.
    DestroyTexture(s.s_lastCSTexture);
    s.s_lastCSTexture = ZNUtilsNewScreenshot(w, h, isTransparent);
    ZNUtilsReadTarget(*s.s_lastCSRender, *s.s_lastCSTexture,
                      engine::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                   static_cast<float>(h)));
    return s.s_lastCSTexture;
}

std::shared_ptr<Texture2D> ZNUtils::GetLastScreenshotTexture2D() { return CaptureState().s_lastCSTexture; }

// Can be called with nothing held, since both helpers accept null. A watermark job still waiting
// will find no target and end with an error, without calling its callback.
void ZNUtils::ReleaseLastScreenshot() {
    ZNUtilsCaptureState& s = CaptureState();
    DestroyTarget(s.s_lastCSRender);
    DestroyTexture(s.s_lastCSTexture);
    // Nothing is left to save, so a later save must not copy the old file either.
    s.s_lastCSFromFileName.reset();
}

// ---- saves ----

bool ZNUtils::SaveLastScreenshot(const std::string& toFileNameFullPath, bool) {
    ZNUtilsCaptureState& s = CaptureState();
    // A loaded picture is copied from its source rather than encoded again. The name is never set
    // together with a target, so no clip or watermark can have changed the texture since the load.
    if (s.s_lastCSFromFileName) return CopyFile(*s.s_lastCSFromFileName, toFileNameFullPath, "SaveLastScreenshot");
    if (s.s_lastCSTexture) return WritePng(s.s_lastCSTexture.get(), toFileNameFullPath, "SaveLastScreenshot");
    // Nothing was captured or loaded; this returns false without a log line.
    return false;
}

// The file name is fixed, so each save replaces the one before it. The path is returned only when
// the save succeeded.
std::optional<std::string> ZNUtils::SaveLastScreenshot(bool isTransparent) {
    std::optional<std::string> path = InTemporaryFolder("screenshot.png", "SaveLastScreenshot");
    if (!path || !SaveLastScreenshot(*path, isTransparent)) return std::nullopt;
    return path;
}

// Uses its own fixed name, so it does not replace the file of SaveLastScreenshot, but a second
// call replaces the first texture. A null or destroyed texture gives no path.
std::optional<std::string> ZNUtils::SaveTextureToTemporaryFolderPath(const Texture2D* texture) {
    std::optional<std::string> path = InTemporaryFolder("temptexture.png", "SaveTextureToTemporaryFolderPath");
    if (!path || !WritePng(texture, *path, "SaveTextureToTemporaryFolderPath")) return std::nullopt;
    return path;
}

std::optional<std::string> ZNUtils::SaveTextureToDisk(const Texture2D* texture, const std::string& fileNameFullPath) {
    if (!WritePng(texture, fileNameFullPath, "SaveTextureToDisk")) return std::nullopt;
    return fileNameFullPath;
}

// Copies the GIF to a fixed name; the next call overwrites it, so use the returned file before
// then.
std::optional<std::string> ZNUtils::SaveGifToTemporaryFolderPath(const std::string& path) {
    std::optional<std::string> target = InTemporaryFolder("tempgif.gif", "SaveGifToTemporaryFolderPath");
    if (!target || !CopyFile(path, *target, "SaveGifToTemporaryFolderPath")) return std::nullopt;
    return target;
}

std::optional<std::string> ZNUtils::SaveGifToDisk(const std::string& path, const std::string& fileNameFullPath) {
    if (!CopyFile(path, fileNameFullPath, "SaveGifToDisk")) return std::nullopt;
    return fileNameFullPath;
}

// A null texture is turned away before the host is asked for a folder. A destroyed one is caught
// later by WritePng, and then the host is not told of a file.
void ZNUtils::SaveTextureToSystemAlbum(const Texture2D* texture, const std::string& folderName) {
    if (!texture) {
        Log::Error("ZNUtils SaveTextureToSystemAlbum: no texture to save");
        return;
    }
    std::optional<std::string> file = NewAlbumFile(folderName, ".png", "SaveTextureToSystemAlbum");
    if (file && WritePng(texture, *file, "SaveTextureToSystemAlbum")) TellHostAboutAlbumFile(*file);
}

void ZNUtils::SaveGifToSystemAlbum(const std::string& path) {
    // The album is named after the folder that holds the GIF: "/cache/clips/a.gif" gives "clips".
    // A bare file name has no parent, so the name is empty.
    const std::string holder = fs::path(path).parent_path().filename().string();
    std::optional<std::string> file = NewAlbumFile(holder, ".gif", "SaveGifToSystemAlbum");
    if (file && CopyFile(path, *file, "SaveGifToSystemAlbum")) TellHostAboutAlbumFile(*file);
}

void ZNUtils::SaveLastScreenshotToSystemAlbum(const std::string& folderName) {
    std::optional<std::string> file = NewAlbumFile(folderName, ".png", "SaveLastScreenshotToSystemAlbum");
    // With no screenshot the save returns false, and the host is not told of a file that does not
    // exist.
    if (file && SaveLastScreenshot(*file, false)) TellHostAboutAlbumFile(*file);
}

// ---- state ----

std::shared_ptr<engine::RenderTexture> ZNUtils::s_lastCSRender() { return CaptureState().s_lastCSRender; }
std::shared_ptr<Texture2D> ZNUtils::s_lastCSTexture() { return CaptureState().s_lastCSTexture; }
std::optional<std::string> ZNUtils::s_lastCSFromFileName() { return CaptureState().s_lastCSFromFileName; }
// Returns a reference to the live record, so later changes by the watermark job show through it.
const ZNUtils::AppendWatermarkInfo& ZNUtils::s_watermarkInfo() { return CaptureState().s_watermarkInfo; }

// ---- scripts ----

void ZNUtils::BindScreenshots(engine::lua::ClassBuilder<ZNUtils>& c) {
    using engine::lua::Overload;
    // Both forms share one script name. Overload names the signature, as the address of an
    // overloaded method is ambiguous without it.
    c.Static("CaptureScreen", Overload<std::shared_ptr<Texture2D>(bool, int)>(&ZNUtils::CaptureScreen));
    c.Static("CaptureScreen",
             Overload<std::shared_ptr<Texture2D>(engine::Camera*, bool, int)>(&ZNUtils::CaptureScreen));
    c.Static("CaptureScreenFromFile", &ZNUtils::CaptureScreenFromFile);
    c.Static("ClipCaptureScreenTexture", &ZNUtils::ClipCaptureScreenTexture);
    c.Static("GetLastScreenshotTexture2D", &ZNUtils::GetLastScreenshotTexture2D);
    c.Static("SaveLastScreenshot", Overload<bool(const std::string&, bool)>(&ZNUtils::SaveLastScreenshot));
    c.Static("SaveLastScreenshot", Overload<std::optional<std::string>(bool)>(&ZNUtils::SaveLastScreenshot));
    c.Static("SaveTextureToTemporaryFolderPath", &ZNUtils::SaveTextureToTemporaryFolderPath);
    c.Static("SaveTextureToDisk", &ZNUtils::SaveTextureToDisk);
    c.Static("SaveGifToTemporaryFolderPath", &ZNUtils::SaveGifToTemporaryFolderPath);
    c.Static("SaveGifToDisk", &ZNUtils::SaveGifToDisk);
    c.Static("SaveTextureToSystemAlbum", &ZNUtils::SaveTextureToSystemAlbum);
    c.Static("SaveGifToSystemAlbum", &ZNUtils::SaveGifToSystemAlbum);
    c.Static("SaveLastScreenshotToSystemAlbum", &ZNUtils::SaveLastScreenshotToSystemAlbum);
    c.Static("ReleaseLastScreenshot", &ZNUtils::ReleaseLastScreenshot);
    c.Static("AppendWatermarkTemplate", &ZNUtils::AppendWatermarkTemplate);
}
