#!/usr/bin/env python3
"""Clients that hold connections to the winner service on 127.0.0.1, for bench/winner-load/run.sh.

  slow_clients.py slowloris --port P --ca CERT [--tls] --connections 1000 --seconds 20 --sources 4
      Keeps that many connections open, each sending one more header line every 5 s and never
      ending its request; a connection the service closes is opened again. Connections come from
      127.0.0.2, 127.0.0.3, ... (--sources addresses, an equal share each). Prints how many were
      open at each second and how many the service closed.

  slow_clients.py arrivals --port P --ca CERT --players 1500 --rate 100
      Players arriving at that rate, each on a new TLS connection: one winner request, its answer
      read, the connection left open until the run ends (as the game leaves it). Prints how many
      got their answer and the latencies.

Loopback only; every count and time is bounded by the arguments.
"""
import argparse
import asyncio
import ssl
import statistics
import sys
import time

REQUEST_LINE = b"POST /dev/free_gift/ruzivo_get_winner HTTP/1.1\r\nHost: 127.0.0.1\r\n"
FORM = b"date=2021-03-03&hour=14&type=hour"


def tls_context(ca):
    ctx = ssl.create_default_context(cafile=ca)
    ctx.check_hostname = False  # the certificate names the address; the chain is still checked
    return ctx


async def slow_one(args, source, stats, stop_at):
    while time.monotonic() < stop_at:
        try:
            reader, writer = await asyncio.wait_for(
                asyncio.open_connection("127.0.0.1", args.port, ssl=tls_context(args.ca) if args.tls else None,
                                        local_addr=(source, 0)), 10)
        except (OSError, asyncio.TimeoutError, ssl.SSLError):
            stats["failed_opens"] += 1
            await asyncio.sleep(1)
            continue
        stats["open"] += 1
        try:
            writer.write(REQUEST_LINE)
            await writer.drain()
            n = 0
            while time.monotonic() < stop_at:
                # One more header line every 5 s; the request never ends.
                try:
                    data = await asyncio.wait_for(reader.read(1024), 5)
                    if not data:
                        stats["closed_by_service"] += 1
                        break
                except asyncio.TimeoutError:
                    pass
                writer.write(b"X-Slow-%d: %d\r\n" % (n, n))
                n += 1
                await writer.drain()
        except (OSError, ssl.SSLError):
            stats["closed_by_service"] += 1
        finally:
            stats["open"] -= 1
            writer.close()


async def slowloris(args):
    stats = {"open": 0, "closed_by_service": 0, "failed_opens": 0}
    stop_at = time.monotonic() + args.seconds
    tasks = []
    for i in range(args.connections):
        source = "127.0.0.%d" % (2 + i % args.sources)
        tasks.append(asyncio.create_task(slow_one(args, source, stats, stop_at)))
        if i % 50 == 49:
            await asyncio.sleep(0.05)
    samples = []
    while time.monotonic() < stop_at:
        await asyncio.sleep(1)
        samples.append(stats["open"])
    await asyncio.gather(*tasks, return_exceptions=True)
    print("slowloris: open each second %s; closed by the service %d; failed opens %d" %
          (samples, stats["closed_by_service"], stats["failed_opens"]))


async def one_player(args, ctx, results, hold_until):
    started = time.monotonic()
    try:
        reader, writer = await asyncio.wait_for(asyncio.open_connection("127.0.0.1", args.port, ssl=ctx), 30)
        writer.write(REQUEST_LINE + b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n"
                     % len(FORM) + FORM)
        await writer.drain()
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 30)
        length = 0
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        body = await asyncio.wait_for(reader.readexactly(length), 30)
        ok = head.startswith(b"HTTP/1.1 200") and b'"winner_id"' in body
        results.append((ok, time.monotonic() - started))
        # The game leaves its connection open after the reply.
        while time.monotonic() < hold_until:
            try:
                if not await asyncio.wait_for(reader.read(1), max(0.01, hold_until - time.monotonic())):
                    break
            except asyncio.TimeoutError:
                break
        writer.close()
    except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError, ssl.SSLError, ValueError):
        results.append((False, time.monotonic() - started))


async def arrivals(args):
    ctx = tls_context(args.ca)
    results = []
    start = time.monotonic()
    hold_until = start + args.players / args.rate + 10
    tasks = []
    for i in range(args.players):
        delay = start + i / args.rate - time.monotonic()
        if delay > 0:
            await asyncio.sleep(delay)
        tasks.append(asyncio.create_task(one_player(args, ctx, results, hold_until)))
    await asyncio.gather(*tasks)
    answered = sorted(t for ok, t in results if ok)
    failed = len(results) - len(answered)
    q = statistics.quantiles(answered, n=100) if len(answered) > 1 else [0] * 99
    print("arrivals: %d players at %d/s: %d answered, %d failed; latency p50 %.1f ms, p99 %.1f ms, max %.1f ms" %
          (args.players, args.rate, len(answered), failed, q[49] * 1000, q[98] * 1000,
           (answered[-1] if answered else 0) * 1000))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("mode", choices=["slowloris", "arrivals"])
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--ca", required=True)
    p.add_argument("--tls", action="store_true")
    p.add_argument("--connections", type=int, default=1000)
    p.add_argument("--seconds", type=float, default=20)
    p.add_argument("--sources", type=int, default=4)
    p.add_argument("--players", type=int, default=1500)
    p.add_argument("--rate", type=float, default=100)
    args = p.parse_args()
    args.connections = min(args.connections, 5000)
    args.seconds = min(args.seconds, 120)
    args.players = min(args.players, 5000)
    asyncio.run(slowloris(args) if args.mode == "slowloris" else arrivals(args))


if __name__ == "__main__":
    sys.exit(main())
