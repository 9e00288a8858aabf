/*
 * Serves a request that only reads from one of two sources, chosen by whether m_lease is null.
 * With a lease, rows arrive as text from the leased connection and are parsed here through
 * SandboxState::rowBody, which also puts the server's address back; without one they arrive
 * already parsed from the stores in memory. Either way a row that cannot be read ends in a
 * SandboxStoreError, worded by named() and thrown by fail(), so a handler sees the same kind of
 * failure whatever the source.
 */
#include "SandboxReadView.h"

#include "SandboxState.h"
#include "SandboxStoreFile.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

SandboxReadView::SandboxReadView(const SandboxState& state, SandboxReadPool::Lease* lease, SandboxClock clock)
    : m_state(state), m_lease(lease), m_clock(std::move(clock))
{
}

const nlohmann::json& SandboxReadView::data(const std::string& name) const
{
    return m_state.sampleData().data(name);
}

const SandboxSampleData& SandboxReadView::sampleData() const
{
    return m_state.sampleData();
}

void SandboxReadView::fail(const std::string& error) const
{
    throw SandboxStoreError("the sandbox store in " + m_state.storeFolder() + " cannot be used: " + error);
}

std::string SandboxReadView::named(const std::string& table, const std::string& key, const std::string& why)
{
    return "its row " + key + " of " + table + " does not hold what this build reads (" + why + ")";
}

void SandboxReadView::rowsOf(const std::string& store, const std::string& table, const std::string& user,
                             const SandboxRowVisitor& each) const
{
    rowsWhere(store, table, false, user, each);
}

void SandboxReadView::rowsWithLookup(const std::string& store, const std::string& table, const std::string& lookup,
                                     const SandboxRowVisitor& each) const
{
    rowsWhere(store, table, true, lookup, each);
}

void SandboxReadView::rowsWhere(const std::string& store, const std::string& table, bool byLookup,
                                const std::string& value, const SandboxRowVisitor& each) const
{
    const std::string name = store + "_" + table;
    std::string error;
    if (!m_lease) {
        // A throw from `each` is caught here instead of passing up through the store's own walk.
        // The first failure is kept, later rows are still visited, and fail() throws once the walk
        // is over.
        const auto checked = [&](const std::string& key, const nlohmann::json& body) {
            try {
                each(key, body);
            } catch (const std::exception& failure) {
                error = error.empty() ? named(name, key, failure.what()) : error;
            }
        };
        if (byLookup)
            m_state.eachRowWithLookup(store, table, value, checked);
        else
            m_state.eachRowOfUser(store, table, value, checked);
        if (!error.empty())
            fail(error);
        return;
    }
    // A parse error or a throw from `each` leaves through this lambda and comes back from the
    // lease as false, with the table and key already in `error`; fail() then adds only the folder.
    const auto parsed = [&](const std::string& key, const std::string& body) { each(key, m_state.rowBody(body)); };
    if (!(byLookup ? m_lease->rowsWithLookup(name, value, parsed, error) : m_lease->rowsOf(name, value, parsed, error)))
        fail(error);
}

std::shared_ptr<const std::string> SandboxReadView::uploadedFile(const std::string& path) const
{
    return m_lease ? m_lease->fileBytes(path) : m_state.uploadedBytesInMemory(path);
}

std::optional<nlohmann::json> SandboxReadView::row(const std::string& store, const std::string& table,
                                                   const std::string& key, const SandboxRowVisitor& check) const
{
    std::optional<nlohmann::json> found;
    try {
        if (!m_lease) {
            found = m_state.rowOf(store, table, key);
        } else if (const auto body = m_lease->body(store + "_" + table, key)) {
            // The lease's body() hands back the text as it is, where its rowsOf checks it, so both
            // limits are applied here before the text is parsed.
            if (body->size() > SandboxStoreFile::kMostRowBytes)
                throw std::runtime_error("too long");
            if (SandboxStoreFile::nestsDeeperThan(*body, SandboxStoreFile::kMostRowDepth))
                throw std::runtime_error("nested too deep");
            found = m_state.rowBody(*body);
        }
        // Run inside the try, so that a refusal is reported with the row's table and key, as a
        // parse error is. When there is no row it is skipped and the result is empty.
        if (found && check)
            check(key, *found);
    } catch (const std::exception& failure) {
        fail(named(store + "_" + table, key, failure.what()));
    }
    return found;
}

namespace {

// Whether a row's `field` is one of the texts `values`.
bool holdsOneOf(const nlohmann::json& body, const std::string& field, const std::vector<std::string>& values)
{
    // A body that is not an object has no fields; end() then stands for "not found", as it does
    // for a missing field.
    const auto found = body.is_object() ? body.find(field) : body.end();
    return found != body.end() && found->is_string() &&
           std::find(values.begin(), values.end(), found->get_ref<const std::string&>()) != values.end();
}

} // namespace

std::vector<std::string> SandboxReadView::keysWhere(const std::string& store, const std::string& table,
                                                    const std::string& user, const std::string& field,
                                                    const std::vector<std::string>& values,
                                                    const std::string& why) const
{
    const std::string name = store + "_" + table;
    if (m_lease) {
        auto found = m_lease->keysWhere(name, user, field, values);
        if (found.withoutText)
            fail(named(name, *found.withoutText, why));
        // A member of a local is not moved out by itself: without std::move the keys would be
        // copied.
        return std::move(found.keys);
    }
    std::vector<std::string> keys;
    std::string error;
    m_state.eachRowOfUser(store, table, user, [&](const std::string& key, const nlohmann::json& body) {
        const auto found = body.is_object() ? body.find(field) : body.end();
        if ((found == body.end() || !found->is_string()) && error.empty())
            error = named(name, key, why);
        if (holdsOneOf(body, field, values))
            keys.push_back(key);
    });
    if (!error.empty())
        fail(error);
    // Rows a, b, c whose fields read "x", "y", "x", asked for {"x"}, gather a, c and return c, a,
    // the order the lease gives.
    std::reverse(keys.begin(), keys.end()); // oldest first in memory
    return keys;
}
