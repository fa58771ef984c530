// Memory and CPU time of a process and of the processes it started (a window and its web
// processes), read from /proc; a process gone meanwhile counts as nothing.
import { readFileSync, readdirSync } from "node:fs";

// One process: resident now and its peak.
export function processMemory(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/status`, "utf8");
    const kib = (key) => Number((text.match(new RegExp(`^${key}:\\s+(\\d+)`, "m")) ?? [0, 0])[1]);
    return { rss: kib("VmRSS") * 1024, hwm: kib("VmHWM") * 1024 };
  } catch {
    return { rss: 0, hwm: 0 };
  }
}

function descendants(pid) {
  const out = [pid];
  for (let i = 0; i < out.length; ++i) {
    try {
      for (const task of readdirSync(`/proc/${out[i]}/task`)) {
        const kids = readFileSync(`/proc/${out[i]}/task/${task}/children`, "utf8").trim().split(/\s+/).filter(Boolean);
        out.push(...kids.map(Number));
      }
    } catch {}
  }
  return out;
}

// The program and the web processes it started: resident now, and the sum of their peaks.
export function treeMemory(pid) {
  let rss = 0, hwm = 0;
  for (const p of descendants(pid)) {
    const s = processMemory(p);
    rss += s.rss;
    hwm += s.hwm;
  }
  return { rss, hwm };
}

// The CPU time, user and system, in milliseconds, that the program and the processes it started
// have used so far, with what their own ended children used.
export function treeCpuMs(pid) {
  const tick = 1000 / 100; // USER_HZ
  let ms = 0;
  for (const p of descendants(pid)) {
    try {
      const stat = readFileSync(`/proc/${p}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      // utime, stime, cutime, cstime: fields 14 to 17 of the line, 12 to 15 after the name.
      ms += (Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14])) * tick;
    } catch {}
  }
  return ms;
}
