// Records, inside the page, the requests its OBS link sends over the
// WebSocket: each request's type and data, and whether OBS has answered it.

// From now on the page keeps each request it sends, for obsRequestsSent().
export const recordObsRequests = (session) =>
  session.execute(`
    const sent = (window.__e2eObsRequests = []);
    const byId = new Map();
    const heard = new WeakSet();
    const send = WebSocket.prototype.send;
    WebSocket.prototype.send = function (data) {
      try {
        const message = JSON.parse(data);
        if (message.op === 6) {
          const request = { type: message.d.requestType, data: message.d.requestData ?? {}, answered: false };
          sent.push(request);
          byId.set(message.d.requestId, request);
        }
      } catch {}
      if (!heard.has(this)) {
        heard.add(this);
        this.addEventListener("message", ({ data }) => {
          try {
            const message = JSON.parse(data);
            const request = message.op === 7 && byId.get(message.d.requestId);
            if (request) request.answered = true;
          } catch {}
        });
      }
      return send.call(this, data);
    };`);

// The requests recorded so far, in the order sent: [{type, data, answered}].
export const obsRequestsSent = (session) => session.execute("return window.__e2eObsRequests");
