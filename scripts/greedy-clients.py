#!/usr/bin/env python3
"""Greedy clients against a separately started travonix-sandbox, with a normal client beside them.

    scripts/greedy-clients.py PORT PID idle|one|bodies|none [SECONDS]

idle:   20 loopback addresses (127.0.0.10-29) x 256 connections that send nothing, each reopened as
        soon as the server closes it.
one:    4,000 connections from one address (127.0.0.9) that send nothing, reopened the same way.
bodies: 32 loopback addresses (127.0.0.40-71) x 6 uploads that declare 8 MB and send 6 MB of it,
        then hold the rest back; each reopened when the server closes it.
none:   the normal client alone.

The normal client (its own process, from 127.0.0.2) asks for a web page every 20 ms on a fresh
connection (10 s to connect and answer). Prints its p50/p99/max in ms and failures, and the
server's resident memory now and at its peak (PID's VmRSS and VmHWM).
"""
import multiprocessing
import selectors
import socket
import sys
import time

REQUEST = b"GET /travonixweb/activity/spring.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
UPLOAD_HEAD = (b"POST /travonix/UploadServlet HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               b"Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 8388608\r\n\r\n")
UPLOAD_SENT = 6 * 1024 * 1024


def normal_client(port, seconds, out):
    latencies, failures = [], 0
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        began = time.monotonic()
        try:
            s = socket.socket()
            s.settimeout(10)
            s.bind(("127.0.0.2", 0))
            s.connect(("127.0.0.1", port))
            s.sendall(REQUEST)
            reply = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                reply += chunk
            s.close()
            if not reply.startswith(b"HTTP/1.1 200"):
                failures += 1
            else:
                latencies.append((time.monotonic() - began) * 1000)
        except OSError:
            failures += 1
        time.sleep(max(0.0, 0.02 - (time.monotonic() - began)))
    out.put((latencies, failures))


class Greedy:
    def __init__(self, port, addresses, per_address, head, body):
        self.port, self.payload = port, head + body  # one copy, shared by every connection
        self.selector = selectors.DefaultSelector()
        self.reopened = 0
        for address in addresses:
            for _ in range(per_address):
                self.open(address)

    def open(self, address):
        s = socket.socket()
        s.setblocking(False)
        s.bind((address, 0))
        try:
            s.connect(("127.0.0.1", self.port))
        except BlockingIOError:
            pass
        state = {"address": address, "pending": memoryview(self.payload)}
        self.selector.register(s, selectors.EVENT_READ | (selectors.EVENT_WRITE if state["pending"] else 0), state)

    def run(self, until):
        while time.monotonic() < until:
            for key, events in self.selector.select(timeout=0.1):
                s, state = key.fileobj, key.data
                closed = False
                if events & selectors.EVENT_READ:
                    try:
                        closed = not s.recv(65536)
                    except (BlockingIOError, InterruptedError):
                        pass
                    except OSError:
                        closed = True
                if not closed and events & selectors.EVENT_WRITE and state["pending"]:
                    try:
                        sent = s.send(state["pending"])
                        state["pending"] = state["pending"][sent:]
                        if not state["pending"]:
                            self.selector.modify(s, selectors.EVENT_READ, state)
                    except (BlockingIOError, InterruptedError):
                        pass
                    except OSError:
                        closed = True
                if closed:
                    self.selector.unregister(s)
                    s.close()
                    self.reopened += 1
                    self.open(state["address"])


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                values[name] = int(value.split()[0]) // 1024
    return values


def main():
    port, pid, mode = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 20
    greedy = None
    if mode == "idle":
        greedy = Greedy(port, [f"127.0.0.{10 + i}" for i in range(20)], 256, b"", b"")
    elif mode == "one":
        greedy = Greedy(port, ["127.0.0.9"], 4000, b"", b"")
    elif mode == "bodies":
        greedy = Greedy(port, [f"127.0.0.{40 + i}" for i in range(32)], 6, UPLOAD_HEAD, b"x" * UPLOAD_SENT)
    settle = time.monotonic() + 3
    if greedy:
        greedy.run(settle)  # the greedy clients are in before the normal client starts
    out = multiprocessing.Queue()
    normal = multiprocessing.Process(target=normal_client, args=(port, seconds, out))
    normal.start()
    until = time.monotonic() + seconds
    if greedy:
        greedy.run(until)
    else:
        time.sleep(seconds)
    mem = memory(pid)
    latencies, failures = out.get()
    normal.join()
    latencies.sort()

    def pick(share):
        return latencies[int(share * (len(latencies) - 1))] if latencies else float("nan")
    held = len(greedy.selector.get_map()) if greedy else 0
    print(f"{mode}: normal client {len(latencies)} answered, {failures} failed, "
          f"p50 {pick(0.5):.1f} ms, p99 {pick(0.99):.1f} ms, max {pick(1.0):.1f} ms; "
          f"greedy sockets {held}, reopened {greedy.reopened if greedy else 0}; "
          f"server RSS {mem.get('VmRSS')} MB, peak {mem.get('VmHWM')} MB")


if __name__ == "__main__":
    main()
