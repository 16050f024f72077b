// A slow link for the end-to-end tests: takes connections on a free loopback port (printed on
// the first line) and carries each one to 127.0.0.1:TARGET, every chunk in either direction
// held for DELAY_MS first, in order, as a satellite link or a loaded router would.
// usage: node delay_proxy.mjs TARGET_PORT DELAY_MS
import net from "node:net";

const [targetPort, delayMs] = process.argv.slice(2).map(Number);

function carry(from, to) {
  from.on("data", (chunk) => setTimeout(() => to.writable && to.write(chunk), delayMs));
  from.on("end", () => setTimeout(() => to.end(), delayMs));
  from.on("error", () => to.destroy());
}

const server = net.createServer((client) => {
  const target = net.connect(targetPort, "127.0.0.1");
  carry(client, target);
  carry(target, client);
});
server.listen(0, "127.0.0.1", () => console.log(server.address().port));
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
