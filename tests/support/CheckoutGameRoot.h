/** @file CheckoutGameRoot.h A game root of a test's own that reads the checkout's data. */
#pragma once

#include <filesystem>
#include <string>

/**
 * Makes a folder under the current one with data/ linked to the checkout's data, and enters it for the life of
 * the object, so a test runs the game as it ships while its saves, caches and logs stay in its own folder:
 *
 *     CheckoutGameRoot root("campaign_story");
 *
 * `Fresh` empties the folder first; `Reuse` keeps what an earlier test of the same process left there
 * (the link is made once).
 */
class CheckoutGameRoot {
public:
    enum class Start { Fresh, Reuse };

    explicit CheckoutGameRoot(const std::string& folder, Start start = Start::Fresh)
        : m_previous(std::filesystem::current_path()), m_root(m_previous / folder)
    {
        namespace fs = std::filesystem;
        if (start == Start::Fresh) fs::remove_all(m_root);
        if (!fs::exists(m_root / "data")) {
            fs::create_directories(m_root);
            fs::create_directory_symlink(fs::path(TARNVALE_SOURCE_DIR) / "data", m_root / "data");
        }
        fs::current_path(m_root);
    }
    ~CheckoutGameRoot() { std::filesystem::current_path(m_previous); }
    CheckoutGameRoot(const CheckoutGameRoot&) = delete;
    CheckoutGameRoot& operator=(const CheckoutGameRoot&) = delete;

    const std::filesystem::path& path() const { return m_root; }
    /// The folder the test was in before.
    const std::filesystem::path& previous() const { return m_previous; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_root;
};
