/*
 * Keeps the sandbox's state in memory and carries it to and from a store file. Each part is a slot
 * with functions to save and load it, a flag `reached` that marks it for the next commit, and
 * `written`, its text as last stored. attach loads the slots from the file, commit writes the
 * reached slots whose text differs, and rollback returns reached slots to their written text.
 * Until a file is attached, commit and rollback do nothing.
 */
#include "SandboxState.h"

#include "Digest.h"

#include <cctype>
#include <mutex>
#include <random>
#include <utility>

namespace {

// What a document holds in place of the server's address ("http://127.0.0.1:<port>"), which changes
// from one start to the next while the addresses of pictures and pages kept in records must not.
constexpr const char* kAddressMark = "{sandbox-address}";

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty string is found at every position, so the loop below would never end.
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

SandboxState::SandboxState(std::string dataDirectory) : m_sampleData(std::move(dataDirectory))
{
    m_core.name = "state";
    // The functions capture this, so they hold only while the object stays where it is.
    m_core.save = [this] {
        // A null `today` means the clock is not fixed, and load goes back to real time for it.
        const auto today = m_clock.fixedNow();
        return nlohmann::json{{"nextId", m_nextId}, {"today", today ? nlohmann::json(*today) : nlohmann::json()}};
    };
    m_core.load = [this](const nlohmann::json& document) {
        m_nextId = document.at("nextId").get<int64_t>();
        const auto& today = document.at("today");
        if (today.is_null())
            m_clock.useRealTime();
        else
            m_clock.setNow(today.get<double>());
    };
    m_uploadsSlot.name = "uploads";
    m_uploadsSlot.save = [this] { return m_uploads.save(); };
    m_uploadsSlot.load = [this](const nlohmann::json& document) {
        auto files = m_file->files();
        // The paths are noted before the files are moved into m_uploads, so that fileChanges does
        // not take files already stored for new ones.
        m_writtenFiles.clear();
        for (const auto& [path, bytes] : files)
            m_writtenFiles.insert(path);
        m_uploads.load(document, std::move(files));
    };
}

SandboxState::~SandboxState() = default;

std::string SandboxState::nextId()
{
    // Marks the counter for the next commit; otherwise a restart could hand out the same ids
    // again.
    m_core.reached = true;
    return std::to_string(m_nextId++);
}

std::string SandboxState::randomDigits(size_t count)
{
    // One generator serves all callers, and it is not safe to use from several threads without the
    // lock.
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    std::string digits;
    for (size_t i = 0; i < count; ++i)
        digits += static_cast<char>('0' + random() % 10);
    return digits;
}

// Text is stored with the mark: m_baseURL followed by "/a.png" becomes "{sandbox-address}/a.png",
// and withAddress puts in the address of the current start.
std::string SandboxState::withoutAddress(std::string text) const
{
    replaceAll(text, m_baseURL, kAddressMark);
    return text;
}

std::string SandboxState::withAddress(std::string text) const
{
    replaceAll(text, kAddressMark, m_baseURL);
    return text;
}

std::vector<SandboxState::Slot*> SandboxState::slots()
{
    std::vector<Slot*> all{&m_core, &m_uploadsSlot};
    for (auto& [type, slot] : m_stores)
        all.push_back(&slot);
    return all;
}

void SandboxState::attach(std::shared_ptr<SandboxStoreFile> file, const std::string& baseURL)
{
    if (m_file)
        return;
    m_file = std::move(file);
    // Set before the slots load, since restore puts this address in place of the mark.
    m_baseURL = baseURL;
    m_newStore = m_file->isNew();
    for (Slot* slot : slots()) {
        restore(*slot, true);
        // A new store is written whole at its first commit.
        slot->reached = m_newStore;
    }
}

// Loads a slot from the file at the start, or from its last written text on a rollback. Empty text
// leaves the slot as it is.
void SandboxState::restore(Slot& slot, bool fromFile)
{
    if (!m_file)
        return;
    std::string text = fromFile ? m_file->document(slot.name) : slot.written;
    if (text.empty())
        return;
    try {
        slot.load(nlohmann::json::parse(withAddress(text)));
    } catch (const nlohmann::json::exception& error) {
        throw SandboxStoreError("the sandbox store in " + m_file->folder() + " cannot be used: its record of " +
                                slot.name + " does not hold what this build reads (" + error.what() + ")");
    }
    if (fromFile)
        m_file->forget(slot.name);
    // Kept with the mark still in it, the form in which commit compares, so an unchanged slot is
    // not written again merely because the address changed.
    slot.written = std::move(text);
}

// Compares by path: with a and b written and b and c now held, c is added and a removed.
void SandboxState::fileChanges(SandboxStoreFile::Changes& changes) const
{
    for (const auto& path : m_uploads.paths())
        if (!m_writtenFiles.count(path))
            changes.addedFiles.emplace(path, m_uploads.find(path)->bytes);
    for (const auto& path : m_writtenFiles)
        if (!m_uploads.find(path))
            changes.removedFiles.insert(path);
}

void SandboxState::commit()
{
    if (!m_file)
        return; // kept in memory alone: nothing to write
    SandboxStoreFile::Changes changes;
    std::vector<Slot*> changed;
    for (Slot* slot : slots()) {
        if (!slot->reached)
            continue;
        // Text that is not valid UTF-8 would make dump throw; the handler puts a replacement
        // character there instead.
        std::string text = withoutAddress(slot->save().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        if (text != slot->written) {
            changes.documents[slot->name] = std::move(text);
            changed.push_back(slot);
        }
    }
    if (m_uploadsSlot.reached)
        fileChanges(changes);
    std::string error;
    if (!m_file->write(changes, error)) {
        // Memory goes back to what was last written before the error leaves, so the two do not
        // drift apart.
        rollback();
        throw SandboxStoreError("the sandbox store in " + m_file->folder() + " cannot keep a change: " + error);
    }
    // Noted only after the write succeeded, because rollback and the next comparison rely on
    // `written` and m_writtenFiles matching the file.
    for (Slot* slot : changed)
        slot->written = changes.documents[slot->name];
    for (const auto& [path, bytes] : changes.addedFiles)
        m_writtenFiles.insert(path);
    for (const auto& path : changes.removedFiles)
        m_writtenFiles.erase(path);
    for (Slot* slot : slots())
        slot->reached = false;
}

void SandboxState::rollback()
{
    if (!m_file)
        return;
    for (auto it = m_stores.begin(); it != m_stores.end();) {
        Slot& slot = it->second;
        // Read and cleared in one step, so the flag is down even if restore throws.
        const bool reached = std::exchange(slot.reached, false);
        // A store never written goes whole: it is made afresh when next reached.
        if (reached && slot.written.empty()) {
            it = m_stores.erase(it);
            continue;
        }
        if (reached)
            restore(slot, false);
        ++it;
    }
    // These two are members and cannot be dropped like a store, so they are only loaded again.
    for (Slot* slot : {&m_core, &m_uploadsSlot})
        if (std::exchange(slot->reached, false))
            restore(*slot, false);
}
