// Loaded before a program of the web build under node (tools/node-run).
delete globalThis.fetch;
