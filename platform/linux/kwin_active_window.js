// Runs inside KWin: tells the strip's program where the active window is
// and how it stands, whenever that changes. The program fills in its own
// bus name and object path before it hands the script to KWin.
//
// Each report is one line of text (see kwin_report.h):
//   "window ID PID X Y WIDTH HEIGHT MAXIMISED FULLSCREEN"  or  "none"
// One text keeps the D-Bus call's signature the same whatever numbers
// the script engine hands over.
var service = "@SERVICE@";
var path = "@PATH@";
var iface = "@INTERFACE@";

// KWin 5.27 tells of a maximise by a signal but keeps no readable
// property of it, so the script remembers what it heard per window.
var maximised = {};
var watched = null;

function isMaximised(client) {
    var known = maximised[client.internalId];
    if (known !== undefined) return known;
    // A window maximised before the script ran fills the area KWin gives
    // to maximised windows.
    var area = workspace.clientArea(KWin.MaximizeArea, client);
    var f = client.frameGeometry;
    return f.x == area.x && f.y == area.y && f.width == area.width && f.height == area.height;
}

function report() {
    var client = workspace.activeClient;
    if (!client) {
        callDBus(service, path, iface, "Report", "none");
        return;
    }
    var f = client.frameGeometry;
    callDBus(service, path, iface, "Report",
             ["window", client.internalId, client.pid, Math.round(f.x), Math.round(f.y),
              Math.round(f.width), Math.round(f.height), isMaximised(client) ? 1 : 0,
              client.fullScreen ? 1 : 0].join(" "));
}

function onGeometry() { report(); }

function watch(client) {
    if (watched === client) return;
    if (watched) {
        watched.frameGeometryChanged.disconnect(onGeometry);
        watched.fullScreenChanged.disconnect(onGeometry);
    }
    watched = client;
    if (client) {
        client.frameGeometryChanged.connect(onGeometry);
        client.fullScreenChanged.connect(onGeometry);
    }
}

workspace.clientActivated.connect(function (client) {
    watch(client);
    report();
});
workspace.clientMaximizeSet.connect(function (client, horizontally, vertically) {
    maximised[client.internalId] = horizontally && vertically;
    if (client === workspace.activeClient) report();
});
workspace.clientRemoved.connect(function (client) {
    delete maximised[client.internalId];
    if (client === watched) watch(null);
    if (client === workspace.activeClient || !workspace.activeClient) report();
});

watch(workspace.activeClient);
report();
