// The page's OBS WebSocket client: obs-websocket-js with the JSON
// sub-protocol, behind the small interface that the link uses (tests put a
// fake behind it).
import {
  EventSubscription,
  OBSWebSocket,
  type EventTypes,
  type OBSRequestTypes,
  type OBSResponseTypes,
} from "obs-websocket-js/json";

export type { EventTypes, OBSRequestTypes, OBSResponseTypes };

// A JSON object as the OBS requests carry it (input settings, transforms).
export type JsonObject = NonNullable<OBSRequestTypes["CreateInput"]["inputSettings"]>;

// All ordinary events plus the high-volume input meters (4095 | 65536), and
// the ordinary ones alone: OBS sends the meters 20 times a second, and each
// message wakes the web view's processes.
export const OBS_EVENT_SUBSCRIPTIONS = EventSubscription.All | EventSubscription.InputVolumeMeters;
export const OBS_EVENTS_WITHOUT_METERS = EventSubscription.All;

export type ObsEventName = keyof EventTypes;
export type ObsEventListener<K extends ObsEventName> = (data: EventTypes[K]) => void;

export interface ObsClient {
  // Closes a connection it still has, then opens, says Hello/Identify
  // (authenticating when asked and the password is not empty) and resolves
  // once identified.
  connect(url: string, password: string, identification: { eventSubscriptions: number }): Promise<unknown>;
  disconnect(): Promise<void>;
  // Changes the events OBS sends on the open connection; resolves once OBS
  // has answered.
  reidentify(identification: { eventSubscriptions: number }): Promise<unknown>;
  // Rejects when OBS answers with a failed status or the connection closes
  // before the answer.
  call<K extends keyof OBSRequestTypes>(requestType: K, requestData?: OBSRequestTypes[K]): Promise<OBSResponseTypes[K]>;
  // Several requests in one message and one answer: each settles as `call`
  // would. Rejects as a whole only when the connection closes first.
  callBatch<const R extends readonly BatchRequest[]>(requests: R): Promise<BatchResults<R>>;
  on<K extends ObsEventName>(event: K, listener: ObsEventListener<K>): void;
}

// One settled answer per request, in the requests' order.
export type BatchResults<R extends readonly BatchRequest[]> = { [I in keyof R]: PromiseSettledResult<unknown> };

export interface BatchRequest {
  requestType: keyof OBSRequestTypes;
  requestData?: JsonObject;
}

// One answer of a batch as obs-websocket-js hands it over.
export interface BatchAnswer {
  requestStatus: { result: boolean; code: number; comment?: string };
  responseData?: unknown;
}

// What the adapter needs of obs-websocket-js.
export interface ObsSocket {
  connect(url: string, password: string, identification: { eventSubscriptions: number }): Promise<unknown>;
  disconnect(): Promise<void>;
  reidentify(identification: { eventSubscriptions: number }): Promise<unknown>;
  call<K extends keyof OBSRequestTypes>(requestType: K, requestData?: OBSRequestTypes[K]): Promise<OBSResponseTypes[K]>;
  callBatch(requests: BatchRequest[]): Promise<BatchAnswer[]>;
  on<K extends ObsEventName>(event: K, listener: ObsEventListener<K>): unknown;
}

// obs-websocket-js drops the answers still pending when its socket closes,
// so their promises would never settle; this adapter rejects them instead.
export class ObsSocketClient implements ObsClient {
  private readonly pending = new Set<(reason: unknown) => void>();

  constructor(private readonly socket: ObsSocket) {
    socket.on("ConnectionClosed", (error) => {
      for (const reject of [...this.pending]) reject(error);
    });
  }

  connect(url: string, password: string, identification: { eventSubscriptions: number }): Promise<unknown> {
    return this.socket.connect(url, password, identification);
  }

  disconnect(): Promise<void> {
    return this.socket.disconnect();
  }

  reidentify(identification: { eventSubscriptions: number }): Promise<unknown> {
    return this.untilClosed(() => this.socket.reidentify(identification));
  }

  call<K extends keyof OBSRequestTypes>(
    requestType: K,
    requestData?: OBSRequestTypes[K],
  ): Promise<OBSResponseTypes[K]> {
    return this.untilClosed(() => this.socket.call(requestType, requestData));
  }

  callBatch<const R extends readonly BatchRequest[]>(requests: R): Promise<BatchResults<R>> {
    return this.untilClosed(() => this.socket.callBatch([...requests])).then(
      (answers) => requests.map((_, i) => settled(answers[i])) as BatchResults<R>,
    );
  }

  on<K extends ObsEventName>(event: K, listener: ObsEventListener<K>): void {
    this.socket.on(event, listener);
  }

  // The socket's answer, or a rejection when the socket closes first.
  private untilClosed<T>(ask: () => Promise<T>): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      this.pending.add(reject);
      ask()
        .then(resolve, reject)
        .finally(() => this.pending.delete(reject));
    });
  }
}

// A missing answer or a failed status counts as a failed request.
function settled(answer: BatchAnswer | undefined): PromiseSettledResult<unknown> {
  if (answer?.requestStatus.result) return { status: "fulfilled", value: answer.responseData };
  const status = answer?.requestStatus;
  const reason = new Error(status ? `OBS refused the request (${status.code}): ${status.comment ?? ""}` : "no answer");
  return { status: "rejected", reason };
}

export function createObsClient(): ObsClient {
  // eventemitter3's typing of on() does not match a plain generic listener signature.
  return new ObsSocketClient(new OBSWebSocket() as unknown as ObsSocket);
}
