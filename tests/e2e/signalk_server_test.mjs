// The real uhmnav, headless, on the simulated uHM, into a real Signal K server (signalk-server
// from npm) through the server's Signal K UDP input or its TCP input, which connects to us.
// What the server then holds is read from its REST API: the heading, attitude and rate of turn
// equal what the simulator sent, within a frame's resolution; the simulator's water alarm comes
// and goes as a notification; the server's sources name the device; and when the program ends
// its values are taken back.
// usage: node signalk_server_test.mjs BINARY_FOLDER SERVER_PROGRAM udp|tcp
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";

const [binaryFolder, serverProgram, way] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "uhm-signalk-"));
const children = [];
const shown = [];

function cleanup() {
  for (const child of children) child.kill("SIGKILL");
  fs.rmSync(work, { recursive: true, force: true });
}

function fail(why) {
  console.log(`FAIL: ${why}`);
  for (const file of shown) {
    console.log(`--- ${path.basename(file)}:`);
    try {
      console.log(fs.readFileSync(file, "utf8").slice(-6000));
    } catch {
      console.log("(none)");
    }
  }
  cleanup();
  process.exit(1);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A port nothing listens on now, for the server's web side and its input.
function freePort() {
  return new Promise((done, failed) => {
    const server = net.createServer();
    server.on("error", failed);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

function start(name, program, args) {
  const log = path.join(work, name);
  const out = fs.openSync(log, "w");
  const child = spawn(program, args, { stdio: ["pipe", out, out] });
  children.push(child);
  shown.push(log);
  return { child, log };
}

// The JSON at a path of the server's REST API; undefined while it has none.
function rest(port, at) {
  return new Promise((done) => {
    const request = http.get({ host: "127.0.0.1", port, path: at, timeout: 5000 }, (response) => {
      let body = "";
      response.on("data", (chunk) => (body += chunk));
      response.on("end", () => {
        try {
          done(response.statusCode === 200 ? JSON.parse(body) : undefined);
        } catch {
          done(undefined);
        }
      });
    });
    request.on("error", () => done(undefined));
    request.on("timeout", () => request.destroy());
  });
}

async function waitFor(what, seconds, check) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const result = await check();
    if (result) return result;
    await sleep(200);
  }
  fail(`${what} within ${seconds} s`);
}

const read = (file) => (fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "");

// --- the server, with the one Signal K input this case uses
const webPort = await freePort();
const inputPort = await freePort();
const config = path.join(work, "signalk");
fs.mkdirSync(config);
const input =
  way === "udp" ? { type: "udp", port: inputPort } : { type: "tcp", host: "127.0.0.1", port: inputPort };
fs.writeFileSync(
  path.join(config, "settings.json"),
  JSON.stringify({
    vessel: { uuid: "urn:mrn:signalk:uuid:4a3b2c1d-0000-4000-8000-00000000a001" },
    port: webPort,
    ssl: false,
    mdns: false,
    interfaces: { tcp: false, "nmea-tcp": false, appstore: false },
    pipedProviders: [
      {
        id: `uhmnav-${way}`,
        enabled: true,
        pipeElements: [
          {
            type: "providers/simple",
            options: { logging: false, type: "SignalK", subOptions: input },
          },
        ],
      },
    ],
  }),
);
fs.writeFileSync(path.join(config, "package.json"), '{"name":"signalk-server-config","version":"0.0.1"}');
start("server.log", process.execPath, [serverProgram, "-c", config]);
await waitFor("the server's REST API answering", 120, () => rest(webPort, "/signalk"));

// --- the simulated uHM, turning once a minute, its water alarm from 20 s to 28 s
const valuesLog = path.join(work, "values");
const simulator = start("uhmsim.log", path.join(binaryFolder, "uhmsim"), [
  "--device", "uhm", "--watch-stdin", "--water-alarm-at", "20", "--water-alarm-for", "8",
  "--values-log", valuesLog,
]);
const device = await waitFor("the simulator's device", 10, () => read(simulator.log).split("\n")[0].startsWith("/dev/") && read(simulator.log).split("\n")[0]);

// --- the program, headless, its sensor port the simulator's
const home = path.join(work, "home");
fs.mkdirSync(path.join(home, "Configs"), { recursive: true });
fs.writeFileSync(path.join(home, "Configs", "serialports.cfg"), `COM1=${device}\n`);
const target = way === "udp" ? `udp://127.0.0.1:${inputPort}` : `tcp://127.0.0.1:${inputPort}`;
const program = start("uhmnav.log", path.join(binaryFolder, "uhmnav"), [
  "--home", home, "--headless", "--signalk", target,
]);
const said = (text) => read(program.log).includes(text);
await waitFor("the Signal K output started", 20, () =>
  said(` Signal K: deltas 10 a second to ${way === "udp" ? "UDP" : "TCP"} 127.0.0.1`),
);
if (way === "tcp") {
  await waitFor("the server connecting to our TCP port", 60, () => said("connected on TCP"));
}

// --- the values, compared with what the simulator sent around their time stamps
const self = (at) => rest(webPort, `/signalk/v1/api/vessels/self/${at}`);
await waitFor("the attitude at the server from uhmnav", 60, async () => {
  const attitude = await self("navigation/attitude");
  return attitude && attitude.value && attitude.$source?.startsWith("uhmnav.uHM");
});
const degrees = (rad) => (rad * 180) / Math.PI;
const angleApart = (a, b) => Math.abs(((a - b + 540) % 360) - 180);
function framesAround(ms) {
  return read(valuesLog)
    .trim()
    .split("\n")
    .map((line) => line.split(" ").map(Number))
    .filter(([time]) => Math.abs(time - ms) < 1000);
}
let compared = 0;
let worstRate = 0;
for (let sample = 0; sample < 5; sample += 1) {
  await sleep(700);
  const [attitude, heading, rate] = await Promise.all([
    self("navigation/attitude"), self("navigation/headingMagnetic"), self("navigation/rateOfTurn"),
  ]);
  if (!attitude?.value || heading?.value == null || rate?.value == null) fail("a value went missing");
  const at = Date.parse(attitude.timestamp);
  const a = attitude.value;
  // The frame these values came from: the same heading, pitch and roll to the frame's own
  // hundredth and tenths of a degree (and the radians' rounding).
  const match = framesAround(at).find(
    ([, h, p, r]) =>
      angleApart(degrees(a.yaw), h) < 0.006 &&
      Math.abs(degrees(a.pitch) - p) < 0.06 &&
      Math.abs(degrees(a.roll) - r) < 0.06,
  );
  if (!match) fail(`no frame sent near ${attitude.timestamp} carried ${JSON.stringify(a)}`);
  if (Date.parse(heading.timestamp) === at && angleApart(degrees(heading.value), match[1]) > 0.006) {
    fail(`headingMagnetic ${degrees(heading.value)} is not the frame's ${match[1]}`);
  }
  // The rate the frames' headings turn at over the second before (the uHM's compass error
  // makes it swing about the vessel's 6°/s), against the program's, smoothed over about a
  // second from the frames' arrival times: a frame a tick late moves it by about 0.1°/s, as
  // does a hundredth of a degree between two frames, so three of those are allowed.
  const second = framesAround(at).filter(([time]) => time <= at && time >= at - 1000);
  const [first, last] = [second[0], second[second.length - 1]];
  const turned = ((last[1] - first[1] + 540) % 360) - 180;
  const expected = (turned * 1000) / (last[0] - first[0]);
  worstRate = Math.max(worstRate, Math.abs(degrees(rate.value) - expected));
  if (second.length < 5 || Math.abs(degrees(rate.value) - expected) > 0.3) {
    fail(`rate of turn ${degrees(rate.value)} °/s, the frames turned at ${expected} °/s`);
  }
  compared += 1;
}
if ((await self("sensors/uhmnav/headingState"))?.value !== "magnetic") fail("the heading state");
const temperature = await self("sensors/uhmnav/temperature");
if (!(temperature?.value > 290 && temperature?.value < 300)) fail("the temperature in kelvin");
const meta = await self("sensors/uhmnav/heaveAcceleration");
if (meta?.meta?.units !== "m/s2" || !meta?.meta?.displayName) fail("the heave's meta");

// --- the water alarm raised by the simulator, then gone
const water = () => self("notifications/uhmnav/uhmWater");
const raised = await waitFor("the water alarm as a notification", 40, async () => {
  const n = await water();
  return n?.value?.state === "alarm" && n;
});
if (raised.value.message !== "uHM Water Alarm!" || !raised.value.method.includes("sound")) {
  fail(`the notification ${JSON.stringify(raised.value)}`);
}
await waitFor("the water alarm cleared", 30, async () => (await water())?.value?.state === "normal");

// --- the server names the device among its sources
const sources = await rest(webPort, "/signalk/v1/api/sources");
if (!Object.keys(sources?.uhmnav ?? {}).some((name) => name.startsWith("uHM"))) {
  fail(`the sources name no uHM from uhmnav: ${JSON.stringify(sources)}`);
}

// --- the end: the values taken back
program.child.kill("SIGTERM");
await waitFor("the attitude taken back at the end", 20, async () => {
  const attitude = await self("navigation/attitude");
  return attitude && attitude.value === null;
});
if (way === "tcp" && read(program.log).split("connected on TCP").length !== 2) {
  fail("the server's connection was not said exactly once");
}
simulator.child.stdin.end();
console.log(
  `ok: ${compared} samples matched the simulator's frames; rate of turn within ` +
    `${worstRate.toFixed(3)} °/s`,
);
cleanup();
process.exit(0);
