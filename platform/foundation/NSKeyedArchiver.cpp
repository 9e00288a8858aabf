/*
 * Turns a JSON record into binary property list bytes and back, leaving the disk work to the file
 * manager or the write queue. A null or discarded record, or an empty encoding, is refused before
 * anything is handed on to be written.
 */
#include "NSKeyedArchiver.h"

#include "FileWriteQueue.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "PropertyList.h"

bool NSKeyedArchiver::archiveRootObject(const nlohmann::json& record, const std::string& path)
{
    if (record.is_null() || record.is_discarded())
        return false;
    const std::string bytes = PropertyList::toBinary(record);
    if (bytes.empty())
        return false;
    return NSFileManager::defaultManager().createFileAtPath(path, bytes, true);
}

bool NSKeyedArchiver::archiveRootObjectInBackground(const nlohmann::json& record, const std::string& path,
                                                    std::function<void(bool)> finished)
{
    if (record.is_null() || record.is_discarded() || !FileWriteQueue::canWrite(path))
        return false;
    // Encoded on the calling thread, so the queue receives finished bytes and the caller may
    // change the record afterwards.
    std::string bytes = PropertyList::toBinary(record);
    if (bytes.empty())
        return false;
    FileWriteQueue::write(path, std::move(bytes), true, std::move(finished));
    return true;
}

std::optional<nlohmann::json> NSKeyedUnarchiver::unarchiveObjectWithFile(const std::string& path)
{
    auto bytes = NSFileManager::defaultManager().contentsAtPath(path);
    if (!bytes)
        return std::nullopt;
    auto record = PropertyList::parse(*bytes);
    // Only bytes that fail to parse are logged; a file without readable contents has already
    // returned silently.
    if (!record)
        NSLog("NSKeyedUnarchiver: cannot read the archive " + path);
    return record;
}
