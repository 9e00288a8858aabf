#pragma once

#include <functional>
#include <memory>
#include <string>

// Dispatch queues: the main queue (the main run loop), a shared pool of background threads,
// and serial queues made on that pool.
class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;
    virtual void async(std::function<void()> block) = 0;
    virtual bool isMain() const { return false; }
    const std::string& label() const { return m_label; }

protected:
    explicit DispatchQueue(std::string label) : m_label(std::move(label)) {}

private:
    std::string m_label;
};

using dispatch_queue_t = std::shared_ptr<DispatchQueue>;

enum : long { DISPATCH_QUEUE_PRIORITY_DEFAULT = 0, DISPATCH_QUEUE_PRIORITY_HIGH = 2, DISPATCH_QUEUE_PRIORITY_LOW = -2 };
enum dispatch_queue_attr_t { DISPATCH_QUEUE_SERIAL, DISPATCH_QUEUE_CONCURRENT };

dispatch_queue_t dispatch_get_main_queue();
// The background queues: the default and low priorities run in the idle scheduling class, never
// taking the processor from the main thread; the high priority runs at the main thread's class, for
// work the main thread may come to wait for.
dispatch_queue_t dispatch_get_global_queue(long priority = DISPATCH_QUEUE_PRIORITY_DEFAULT, unsigned long flags = 0);
dispatch_queue_t dispatch_queue_create(const std::string& label, dispatch_queue_attr_t attr = DISPATCH_QUEUE_SERIAL);

// Runs `block` on `queue`; on the main queue it always runs on a later turn, even when called
// from the main thread.
void dispatch_async(const dispatch_queue_t& queue, std::function<void()> block);

// Runs `block` on `queue` once `seconds` of the main run loop's clock have passed.
void dispatch_after(double seconds, const dispatch_queue_t& queue, std::function<void()> block);

// Runs the default and low priorities at the main thread's class too; called before any block is
// given to them. For test programs: beside other busy processes an idle-class worker may not run
// for minutes, and a test waits for the work it checks.
void dispatch_background_at_main_class();

// Waits until every block given to the background queues so far has finished, and the files queued
// for writing are written (tests).
void dispatch_background_wait_idle();
// Whether every block given to the background pool so far has finished.
bool dispatch_background_idle();
// Waits at most `seconds` until every block given to the background pool so far has finished;
// whether they all did.
bool dispatch_background_wait_idle_for(double seconds);
