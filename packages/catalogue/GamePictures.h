#pragma once
// What the games' picture operations share: textures from cached files, the check that keeps catalogue
// names inside the cache folders, the fetch of one picture, and the claim that lets only one run of a
// picture routine work on a game's pictures at a time (a second run waits for the first to end).
#include <memory>
#include <set>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/routine/Routine.h"

class GamePictures {
public:
    // The decoded picture of a file; none when the file is missing or cannot be decoded.
    static std::shared_ptr<engine::Texture2D> TextureFromFile(const std::string& path);
    static bool FileExists(const std::string& path);
    static void DeleteFile(const std::string& path);
    // True when a catalogue name (a picture file name, a banner's "app") stays one path segment; otherwise
    // logs an error naming what it is and answers false.
    static bool IsSafe(const std::string& name, const std::string& what);

    // Fetches address + fileName into folder (made when missing), without speed limit; *ok tells success.
    static engine::Routine Fetch(std::string address, std::string folder, std::string fileName, std::shared_ptr<bool> ok);

    // Held by a running picture routine for its key; released when the routine ends or is stopped.
    class Claim {
    public:
        explicit Claim(std::string key);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

    private:
        std::string m_key;
        std::shared_ptr<std::set<std::string>> m_busy;
    };
    // A routine waits while this is true and claims the key in the same frame it finds it free:
    // `while (GamePictures::IsClaimed(key)) co_await engine::NextFrame{}; GamePictures::Claim claim(key);`
    static bool IsClaimed(const std::string& key);
};
